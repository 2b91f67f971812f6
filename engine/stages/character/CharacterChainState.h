#pragma once

#include "engine/dsp/FilterPair.h"

/** The filter and detector states of one complete character core (tone, tube and tape): what a
    chain's run over a block (CharacterChain) and its tube and tape stages share. */
struct CharacterChainState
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
