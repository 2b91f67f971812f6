/*
 * Runs the tone-order change once per block: advanceToneOrder reads the requested order and
 * updates the fade flag, the pending order and the crossfade smoother's target.
 * blendToneOrderCrossfade then takes one smoother step per sample to mix the secondary chain's
 * result into the primary one. toneOrderFadeEnd reads where the smoother came to rest after the
 * block.
 */
#include "engine/ToneOrderCrossfade.h"

ToneOrderChange advanceToneOrder (bool requestedOrder,
                                  bool& crossfadeActive,
                                  bool activeOrder,
                                  bool& pendingOrder,
                                  juce::SmoothedValue<float>& crossfade) noexcept
{
    if (crossfadeActive)
    {
        // Asking for the active order again turns the fade back towards the primary chain;
        // pendingOrder stays as it is, so the secondary chain keeps its order until the fade is
        // cancelled.
        if (requestedOrder == activeOrder)
        {
            crossfade.setTargetValue (0.0f);
            return ToneOrderChange::none;
        }

        crossfade.setTargetValue (1.0f);

        // Back and forth before the fade ended: the secondary chain already runs this order.
        if (requestedOrder == pendingOrder)
            return ToneOrderChange::none;

        pendingOrder = requestedOrder;
        return ToneOrderChange::restartSecondary;
    }

    if (requestedOrder != activeOrder)
    {
        pendingOrder = requestedOrder;
        crossfadeActive = true;
        // Snapping to 0 before the target of 1 makes every new fade start fully on the primary
        // chain.
        crossfade.setCurrentAndTargetValue (0.0f);
        crossfade.setTargetValue (1.0f);
        return ToneOrderChange::restartSecondary;
    }

    // With no fade and no change, the pending order is brought back to the active one and the
    // position rests at 1.
    if (pendingOrder != activeOrder)
    {
        pendingOrder = activeOrder;
        crossfade.setCurrentAndTargetValue (1.0f);
    }

    return ToneOrderChange::none;
}

void blendToneOrderCrossfade (juce::AudioBuffer<float>& buffer,
                              const juce::AudioBuffer<float>& scratch,
                              juce::SmoothedValue<float>& crossfade,
                              int numSamples,
                              int numChannels) noexcept
{
    // Two slots per array, so numChannels must not exceed two.
    float* out[2] {};
    const float* secondary[2] {};

    for (int c = 0; c < numChannels; ++c)
    {
        out[c] = buffer.getWritePointer (c);
        secondary[c] = scratch.getReadPointer (c);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // One weight per sample is shared by all channels, and the smoother advances even when
        // numChannels is 0.
        const auto w = toneOrderWeight (crossfade.getNextValue());

        for (int c = 0; c < numChannels; ++c)
            out[c][i] = out[c][i] + w * (secondary[c][i] - out[c][i]);
    }
}

ToneOrderFadeEnd toneOrderFadeEnd (const juce::SmoothedValue<float>& crossfade) noexcept
{
    if (crossfade.isSmoothing())
        return ToneOrderFadeEnd::running;

    const auto position = crossfade.getCurrentValue();

    // The tolerances absorb the smoother's rounding near its ends; a position between them still
    // counts as running.
    if (position >= 0.9999f)
        return ToneOrderFadeEnd::completed;

    if (position <= 1.0e-4f)
        return ToneOrderFadeEnd::cancelled;

    return ToneOrderFadeEnd::running;
}
