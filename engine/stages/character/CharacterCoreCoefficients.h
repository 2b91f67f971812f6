#pragma once

/** The time constants of the tape stage, its detector and the tape gate, as one-pole coefficients
    at a sample rate, with that rate. */
struct CharacterCoreCoefficients
{
    float sampleRate = 44100.0f;
    float tapeEnvAttackCoeff = 0.0f;       // 0.5 ms, envelope of the saturated tape signal
    float tapeEnvReleaseCoeff = 0.0f;      // 10 ms
    float driftSmoothingCoeff = 0.0f;      // once-per-block smoothing of the bias drift
    float detectorAttackCoeff = 0.0f;      // 4 ms
    float detectorReleaseFastCoeff = 0.0f; // 50 ms, the release with no gain reduction
    float detectorReleaseSlowCoeff = 0.0f; // 200 ms, the release from 6 dB of gain reduction on
    float detectorHighPassCoeff = 0.0f;    // 90 Hz one-pole high-pass in front of the detector
    float tapeGateCoefficient = 0.0f;      // 10 ms, the gate envelope

    /** The coefficients at a sample rate: the one place their formulas live. */
    static CharacterCoreCoefficients forSampleRate (float sampleRate) noexcept;
};
