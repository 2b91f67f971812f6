/*
 * Keeps the unprocessed block in its own buffer and later blends it back into the processed one,
 * channel by channel, at a given wet proportion.
 */
#include "engine/DryWetMix.h"

void DryWetMix::prepare (int numChannels, int maximumBlockSize)
{
    // Cleared on every prepare; memory already held is reused when it is large enough.
    dry.setSize (numChannels, maximumBlockSize, false, true, true);
}

void DryWetMix::pushDrySamples (const juce::AudioBuffer<float>& buffer, int numChannels, int numSamples) noexcept
{
    jassert (numChannels <= dry.getNumChannels() && numSamples <= dry.getNumSamples());

    for (int c = 0; c < numChannels; ++c)
        dry.copyFrom (c, 0, buffer, c, 0, numSamples);
}

void DryWetMix::mixWetSamples (juce::AudioBuffer<float>& wet, int numChannels, int start, int length, float p) noexcept
{
    const auto dryGain = 1.0f - p;

    for (int c = 0; c < numChannels; ++c)
    {
        // Dry samples are read at the wet samples' offset, so the whole block must have been
        // pushed before any part is mixed.
        const auto* drySamples = dry.getReadPointer (c, start);
        auto* wetSamples = wet.getWritePointer (c, start);

        for (int i = 0; i < length; ++i)
            wetSamples[i] = drySamples[i] * dryGain + wetSamples[i] * p;
    }
}
