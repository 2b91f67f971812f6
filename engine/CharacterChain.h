#pragma once

#include "engine/CharacterCoefficients.h"
#include "engine/FilterPair.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/** The filter and detector states of one complete character core (tone, tube and tape). The
    processor keeps two: the second runs only while the tone order crossfades. */
struct CharacterChain
{
    FilterPair toneLowShelf;
    FilterPair toneHighShelf;
    FilterPair tonePeak;
    FilterPair tubePrePeak;
    FilterPair tubePostPeak;
    FilterPair tapeLowPeak;
    FilterPair tapeEmphasis;
    FilterPair tapeDeEmphasis;
    FilterPair tapeSaturationHighPass;
    FilterPair tapeShelf4k;
    FilterPair tapeShelf10k;
    FilterPair tapePeak752;
    FilterPair tapePeak5k5;
    FilterPair tapeHeadBump;

    float tapeEnvelope[2] {};
    float tapeLossLowPass[2] {};
    float driftWalk = 0.0f;
    float driftSmoothed = 0.0f;
    float detectorEnvelope = 0.0f;
    float gainReductionDb = 0.0f;
    float detectorHighPassIn = 0.0f;
    float detectorHighPassOut = 0.0f;
};

/** The fourteen filter pairs of a chain, in field order. */
inline constexpr std::array<FilterPair CharacterChain::*, 14> characterChainFilterPairs {
    &CharacterChain::toneLowShelf, &CharacterChain::toneHighShelf, &CharacterChain::tonePeak,
    &CharacterChain::tubePrePeak, &CharacterChain::tubePostPeak, &CharacterChain::tapeLowPeak,
    &CharacterChain::tapeEmphasis, &CharacterChain::tapeDeEmphasis, &CharacterChain::tapeSaturationHighPass,
    &CharacterChain::tapeShelf4k, &CharacterChain::tapeShelf10k, &CharacterChain::tapePeak752,
    &CharacterChain::tapePeak5k5, &CharacterChain::tapeHeadBump
};

/** The pair of a chain that runs on each shared coefficient set. Set 6 is the output's guard
    low-pass, which belongs to no chain (nullptr). The head bump has a fixed set of its own. */
inline constexpr std::array<FilterPair CharacterChain::*, numCharacterCoefficientSets> characterCoefficientSetUsers {
    &CharacterChain::toneLowShelf, &CharacterChain::toneHighShelf, &CharacterChain::tonePeak,
    &CharacterChain::tubePrePeak, &CharacterChain::tubePostPeak, &CharacterChain::tapeLowPeak,
    nullptr, &CharacterChain::tapeEmphasis, &CharacterChain::tapeDeEmphasis,
    &CharacterChain::tapeSaturationHighPass, &CharacterChain::tapeShelf4k, &CharacterChain::tapeShelf10k,
    &CharacterChain::tapePeak752, &CharacterChain::tapePeak5k5
};

/** Sets the eight detector states of a chain (envelopes, loss low-pass, drift, level detector)
    to zero. */
void clearDetectorStates (CharacterChain& chain) noexcept;

/** What the driver decides once per block; the primary and the secondary chain get the same. */
struct CharacterBlock
{
    bool runToneFilters = false; // the tone is active or still within its hold
    bool tubeActive = false;
    bool tapeStageActive = false;
    float driftOffset = 0.0f; // this block's step of the bias random walk
    float gateTarget = 0.0f;  // 1 while the tape gate is open
    bool stereo = false;
    bool tanh27 = true;
    float sampleRate = 44100.0f;
    int numSamples = 0;
    int numChannels = 0;
};

//==============================================================================
/** Gives every pair of the chain that runs on a shared set that set and its twin
    (characterCoefficientSetUsers). */
void shareCharacterCoefficients (CharacterChain& chain,
                                 const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                 const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets]) noexcept;
