/*
 * Resets a chain's detector states and hands its filter pairs the shared coefficient sets.
 */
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

void shareCharacterCoefficients (CharacterChain& chain,
                                 const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                 const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets]) noexcept
{
    // Walks characterCoefficientSetUsers by index, skipping the null entry of the guard set; each
    // other pair gets the float set and its double twin at the same index, so both arrays must
    // line up entry for entry.
    for (size_t set = 0; set < characterCoefficientSetUsers.size(); ++set)
        if (const auto user = characterCoefficientSetUsers[set])
            (chain.*user).share (sets[set], preciseSets[set]);
}
