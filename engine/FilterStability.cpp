/*
 * Runs each channel through its double-precision filter, widening each float sample and rounding
 * the result back.
 */
#include "engine/FilterStability.h"

void processFilterPairBlock (PreciseFilterPair& pair, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels) noexcept
{
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto& filter = pair[channel];
        auto* samples = buffer.getWritePointer (channel);

        for (int i = 0; i < numSamples; ++i)
            samples[i] = (float) filter.processSample ((double) samples[i]);

        // Flushed per channel once its whole block has been filtered.
        filter.snapToZero();
    }
}
