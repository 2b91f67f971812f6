#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

/** The tape stage's gate. It opens as soon as the tape amount reaches openingAmount and closes
    once the amount has stayed at closingAmount or below for the hold; between the two it keeps its
    state, so an amount resting near zero neither flutters the gate nor keeps the stage running for
    ever. Its envelope follows the gate with the tape envelope's 10 ms release and blends the whole
    tape stage in and out; the stage stops once the envelope is silent with the gate closed. */
struct TapeGate
{
    static constexpr float openingAmount = 0.0015f;
    static constexpr float closingAmount = 0.0007f;
    static constexpr float holdSeconds = 0.03f;

    /** An envelope at or below this is silent: the stage's compressor and level detector rest. */
    static constexpr float silentEnvelope = 1.0e-4f;

    /** Samples the gate stays open after the amount fell to the closing amount, at least one. */
    static int holdLength (float sampleRate) noexcept
    {
        return std::max (1, juce::roundToInt (holdSeconds * sampleRate));
    }

    bool tapeGateOpen = false;
    int tapeGateHoldSamples = 0; // remaining hold before the gate may close
    float tapeGateEnvelope = 0.0f;
    int hold = 1; // holdLength at the prepared rate

    void prepare (float sampleRate) noexcept
    {
        hold = holdLength (sampleRate);
    }

    /** At rest for a tape amount: open with a full envelope and hold, or closed and silent. */
    void startAt (float tape) noexcept
    {
        tapeGateOpen = tape >= openingAmount;
        tapeGateHoldSamples = tapeGateOpen ? hold : 0;
        tapeGateEnvelope = tapeGateOpen ? 1.0f : 0.0f;
    }

    /** The step at the start of a block, with the block's tape amount; returns the envelope's
        target: 1 while open, 0 once closed. */
    float update (float tape, int numSamples) noexcept
    {
        if (tape >= openingAmount)
        {
            tapeGateOpen = true;
            tapeGateHoldSamples = hold;
        }
        else if (tape <= closingAmount)
        {
            if (tapeGateHoldSamples > 0)
                tapeGateHoldSamples = std::max (0, tapeGateHoldSamples - numSamples);
            else
                tapeGateOpen = false;
        }
        else if (tapeGateOpen)
        {
            tapeGateHoldSamples = hold;
        }

        return tapeGateOpen ? 1.0f : 0.0f;
    }

    /** The envelope moved by a whole block at once, as the dry path does; coefficient is its
        per-sample one-pole coefficient. */
    void settleEnvelope (float target, float coefficient, int numSamples) noexcept
    {
        const auto g = std::pow (coefficient, (float) numSamples);
        tapeGateEnvelope = (1.0f - g) * target + g * tapeGateEnvelope;
    }

    /** True while the gate is open or its envelope still sounds: the tape stage has to run. */
    bool keepsTheStageRunning() const noexcept
    {
        return tapeGateEnvelope > silentEnvelope || tapeGateOpen;
    }
};
