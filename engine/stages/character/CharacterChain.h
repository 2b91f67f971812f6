#pragma once

#include "engine/stages/character/CharacterChainState.h"
#include "engine/stages/character/CharacterCoefficients.h"
#include "engine/stages/character/CharacterCoreCoefficients.h"
#include "engine/dsp/FilterPair.h"
#include "engine/dsp/LinearSmoother.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

/** What the character core decides once per block; a crossfading block hands both chains the
    same. */
struct CharacterBlock
{
    bool runToneFilters = false; // the tone is active or still within its hold
    bool tubeActive = false;
    bool tapeStageActive = false;
    float driftOffset = 0.0f; // this block's step of the bias random walk
    float gateTarget = 0.0f;  // 1 while the tape gate is open
    bool tanh27 = true;
};

/** One complete character core (tone, tube and tape): its filter and detector states
    (CharacterChainState), and its run over a block. The core keeps two chains: the second runs only
    while the tone order crossfades. Every filter but the head bump runs on one of the core's shared
    coefficient sets. */
struct CharacterChain : CharacterChainState
{
    /** Clears the states of all fourteen filter pairs. */
    void resetFilters() noexcept;

    /** Clears the states of the three tone filters. */
    void resetToneFilters() noexcept;

    /** Sets the eight detector states (envelopes, loss low-pass, drift, level detector) to zero. */
    void clearDetectorStates() noexcept;

    /** Takes over the eight detector states of another chain. */
    void copyDetectorStatesFrom (const CharacterChain& other) noexcept;

    /** Gives every pair that runs on a shared set that set and its double-precision twin, and runs
        it in double precision where its set does at the sample rate
        (characterSetRunsInDoublePrecision). */
    void shareCoefficients (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                            const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                            double sampleRate) noexcept;

    /** One block through the chain (one or two channels); toneAfter puts the tone filters after the
        tube and tape stages. The tube and tape amounts glide on their smoothers and the tape gate's
        envelope follows its target, sample by sample; all three are moved on by the block. */
    void process (const juce::dsp::AudioBlock<float>& block,
                  bool toneAfter,
                  const CharacterBlock& decisions,
                  const CharacterCoreCoefficients& coefficients,
                  LinearSmoother& tubeSmoother,
                  LinearSmoother& tapeSmoother,
                  float& tapeGateEnvelope) noexcept;

    /** The tone filters over the block: low shelf, high shelf, peak. */
    void processToneFilters (const juce::dsp::AudioBlock<float>& block) noexcept;

    /** True for a stereo block whose tone filters run in their usual precisions (the low shelf in
        double, the others in single precision): then they run together, frame by frame. */
    bool toneFiltersRunTogether (const juce::dsp::AudioBlock<float>& block) const noexcept;
};

/** The instruction set the chains' per-sample loops run in. They are built twice: for SSE2, which
    every x86-64 processor has, and for AVX, whose three-operand instructions spare most of the
    register copies SSE2 needs (about a fifth of the loops' instructions). Both run the same
    single- and double-precision operations in the same order, and neither fuses a multiply into
    an add, so their results are the same bit for bit. AVX is used wherever the processor and the
    system support it. */
enum class CharacterKernel
{
    sse2,
    avx
};

CharacterKernel characterKernelInUse() noexcept;

/** Makes every chain run its loops in a kernel from the next block on, for tests that compare the
    two. Returns false, and changes nothing, for AVX where it is not supported. */
bool useCharacterKernel (CharacterKernel kernel) noexcept;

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
