/*
 * Drives the tone-order crossfade one block at a time and keeps three pieces of shared state: the
 * active order, the pending order, and a linear fade position that is parked at 1 whenever no fade
 * runs. update comes first in each block. When it returns restartSecondary, or while isFading
 * holds, the caller runs the secondary chain on the copy from copyToScratch and then calls blend,
 * which reads that scratch buffer. Wet blocks with no fade call skip instead, and dry blocks call
 * settle.
 */
#include "engine/stages/character/ToneOrderCrossfade.h"

void ToneOrderCrossfade::prepare (const juce::dsp::ProcessSpec& spec)
{
    // The buffer is sized for the largest block so that copyToScratch never has to allocate during
    // processing.
    crossfadeScratch.setSize ((int) spec.numChannels, (int) spec.maximumBlockSize, false, false, true);
    setRampLength (toneOrderCrossfade, spec.sampleRate, 0.015f);
}

void ToneOrderCrossfade::reset() noexcept
{
    // Adopting the pending order ends a running fade at its destination rather than where it
    // started.
    activeToneOrder = pendingToneOrder;
    endFade();
}

void ToneOrderCrossfade::startAt (bool toneAfter) noexcept
{
    activeToneOrder = pendingToneOrder = toneAfter;
    endFade();
}

ToneOrderCrossfade::Change ToneOrderCrossfade::update (bool requestedOrder) noexcept
{
    if (toneOrderCrossfadeActive)
    {
        // Asking for the active order again turns the fade back towards 0. The pending order is
        // kept, so the secondary chain can carry on and blend cancels the fade once the position
        // reaches 0.
        if (requestedOrder == activeToneOrder)
        {
            toneOrderCrossfade.setTargetValue (0.0f);
            return Change::none;
        }

        // A fade that was turning back heads towards the secondary chain again.
        toneOrderCrossfade.setTargetValue (1.0f);

        // Back and forth before the fade ended: the secondary chain already runs this order.
        if (requestedOrder == pendingToneOrder)
            return Change::none;

        pendingToneOrder = requestedOrder;
        return Change::restartSecondary;
    }

    if (requestedOrder != activeToneOrder)
    {
        pendingToneOrder = requestedOrder;
        toneOrderCrossfadeActive = true;
        // The idle position is 1, so a new fade first drops to 0, where only the primary chain is
        // heard.
        toneOrderCrossfade.setCurrentAndTargetValue (0.0f);
        toneOrderCrossfade.setTargetValue (1.0f);
        return Change::restartSecondary;
    }

    // When idle, the pending order is pulled back to the active one and the position is parked at
    // 1 again.
    if (pendingToneOrder != activeToneOrder)
    {
        pendingToneOrder = activeToneOrder;
        toneOrderCrossfade.setCurrentAndTargetValue (1.0f);
    }

    return Change::none;
}

juce::dsp::AudioBlock<float> ToneOrderCrossfade::copyToScratch (const juce::dsp::AudioBlock<float>& block) noexcept
{
    jassert (block.getNumChannels() <= (size_t) crossfadeScratch.getNumChannels()
             && block.getNumSamples() <= (size_t) crossfadeScratch.getNumSamples());

    // The view takes the block's own channel and sample counts, so a shorter block uses only the
    // start of the buffer.
    juce::dsp::AudioBlock<float> scratch (crossfadeScratch.getArrayOfWritePointers(), block.getNumChannels(), block.getNumSamples());
    scratch.copyFrom (block);
    return scratch;
}

ToneOrderCrossfade::End ToneOrderCrossfade::blend (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto numChannels = (int) block.getNumChannels();
    const auto numSamples = (int) block.getNumSamples();
    float* out[2] {};
    const float* secondary[2] {};

    for (int c = 0; c < numChannels; ++c)
    {
        out[c] = block.getChannelPointer ((size_t) c);
        secondary[c] = crossfadeScratch.getReadPointer (c);
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto w = weight (toneOrderCrossfade.getNextValue());

        for (int c = 0; c < numChannels; ++c)
            out[c][i] = out[c][i] + w * (secondary[c][i] - out[c][i]);
    }

    // Only a fade whose ramp has finished can end.
    if (toneOrderCrossfade.isSmoothing())
        return End::running;

    const auto position = toneOrderCrossfade.getCurrentValue();

    // The tolerances absorb float rounding at the ends of the ramp.
    if (position >= 0.9999f)
    {
        activeToneOrder = pendingToneOrder;
        endFade();
        return End::completed;
    }

    if (position <= 1.0e-4f)
    {
        pendingToneOrder = activeToneOrder;
        endFade();
        return End::cancelled;
    }

    return End::running;
}

void ToneOrderCrossfade::skip (int numSamples) noexcept
{
    toneOrderCrossfade.skip (numSamples);
}

void ToneOrderCrossfade::settle() noexcept
{
    activeToneOrder = pendingToneOrder;
    endFade();
}

void ToneOrderCrossfade::endFade() noexcept
{
    toneOrderCrossfadeActive = false;
    // Parking the position at 1 matches the resting value described for an idle fade.
    toneOrderCrossfade.setCurrentAndTargetValue (1.0f);
}
