#pragma once

/** The twelve parameters as one block sees them, each read once through its atomic value and
    turned into the units the engine works in. */
struct ParameterSnapshot
{
    bool bypassOn = false;
    bool trafoOn = true;
    int clipModeIndex = 1; // 0 OFF, 1 SAFE, 2 AGGRO
    float inputGainDb = 0.0f;
    float outputGainDb = 0.0f;
    float tilt = 50.0f;            // 0..100, 50 is neutral
    float lowCutValue = 0.0f;      // Hz, 0 is OFF
    float highCutValue = 20001.0f; // Hz, 20001 is OFF
    bool tonePostRequested = false;
    float tube = 0.0f;     // 0..1
    float tape = 0.0f;     // 0..1
    float mixValue = 1.0f; // 0..1
};
