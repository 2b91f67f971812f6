#include "engine/CharacterChain.h"

#include "engine/StereoBiquad.h"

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

void shareCoefficients (FilterPair& pair, const Biquad::CoefficientsPtr& set, const Biquad::PreciseCoefficientsPtr& preciseSet) noexcept
{
    for (auto& filter : pair.filters)
    {
        filter.coefficients = set;
        filter.preciseCoefficients = preciseSet;
    }
}

void shareCharacterCoefficients (CharacterChain& chain,
                                 const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                 const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets]) noexcept
{
    for (size_t set = 0; set < characterCoefficientSetUsers.size(); ++set)
        if (const auto user = characterCoefficientSetUsers[set])
            shareCoefficients (chain.*user, sets[set], preciseSets[set]);
}

void processFilterPairBlock (FilterPair& pair, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels) noexcept
{
    // Each section flushes its states within ±1e-8 to zero at the end of the block, so that tails
    // far below audibility end in exact zeros instead of decaying for ever.
    if (numChannels == 2 && ! pair[0].runsPrecise())
    {
        // Both channels at once, with the same results as one after the other.
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        auto sections = StereoBiquad::begin (pair[0], pair[1]);

        for (int i = 0; i < numSamples; ++i)
            storeStereoFrame<true> (sections.processSample (loadStereoFrame<true> (left, right, i)), left, right, i);

        sections.snapToZero();
        sections.end (pair[0], pair[1], 2);
        return;
    }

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
