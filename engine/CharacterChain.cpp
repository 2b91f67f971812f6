#include "engine/CharacterChain.h"

void clearDetectorStates (CharacterChain& chain) noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        chain.tapeEnvelope[channel] = 0.0f;
        chain.tapeLossLowPass[channel] = 0.0f;
    }

    chain.driftWalk = 0.0f;
    chain.driftSmoothed = 0.0f;
    chain.detectorEnvelope = 0.0f;
    chain.gainReductionDb = 0.0f;
    chain.detectorHighPassIn = 0.0f;
    chain.detectorHighPassOut = 0.0f;
}

void processFilterPairBlock (FilterPair& pair, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels) noexcept
{
    // Each section flushes its states within ±1e-8 to zero at the end of the block, so that tails
    // far below audibility end in exact zeros instead of decaying for ever.
    for (int channel = 0; channel < numChannels; ++channel)
    {
        auto* samples = buffer.getWritePointer (channel);
        pair[channel].processBlock (samples, samples, numSamples);
    }
}

void resetFilterPair (FilterPair& pair) noexcept
{
    for (auto& filter : pair.filters)
        filter.reset();
}
