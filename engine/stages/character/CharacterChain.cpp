// The run of one character chain over a block: the tone filters, the tube stage and the tape stage
// with its level detector, both channels at once in the two lanes.
#include "engine/stages/character/CharacterChain.h"

#include "engine/dsp/StereoBiquad.h"
#include "engine/stages/character/TapeStage.h"
#include "engine/stages/character/TubeStage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <type_traits>
#include <utility>

static_assert (JUCE_DSP_ENABLE_SNAP_TO_ZERO, "the filters flush tiny states after every block through JUCE's snapToZero");

// The per-sample loops are built twice where the compiler can target AVX on its own: once for
// SSE2 and once for AVX (see CharacterKernel).
#if QEL_STEREO_FLOAT_SSE && defined(__GNUC__) && defined(__x86_64__)
#define QEL_CHARACTER_AVX 1
#define QEL_AVX_FUNCTION __attribute__ ((target ("avx")))
#else
#define QEL_CHARACTER_AVX 0
#endif

namespace
{
    bool processorRunsAvx() noexcept
    {
#if QEL_CHARACTER_AVX
        // Reports AVX only where the system also saves the registers' upper halves.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx");
#else
        return false;
#endif
    }

    const bool avxAvailable = processorRunsAvx();
    std::atomic<bool> avxInUse { avxAvailable };
} // namespace

CharacterKernel characterKernelInUse() noexcept
{
    return avxInUse.load (std::memory_order_relaxed) ? CharacterKernel::avx : CharacterKernel::sse2;
}

bool useCharacterKernel (CharacterKernel kernel) noexcept
{
    if (kernel == CharacterKernel::avx && ! avxAvailable)
        return false;

    avxInUse.store (kernel == CharacterKernel::avx, std::memory_order_relaxed);
    return true;
}

//==============================================================================
void CharacterChain::resetFilters() noexcept
{
    for (auto pair : characterChainFilterPairs)
        (this->*pair).reset();
}

void CharacterChain::resetToneFilters() noexcept
{
    toneLowShelf.reset();
    toneHighShelf.reset();
    tonePeak.reset();
}

void CharacterChain::clearDetectorStates() noexcept
{
    for (int channel = 0; channel < 2; ++channel)
    {
        tapeEnvelope[channel] = 0.0f;
        tapeLossLowPass[channel] = 0.0f;
    }

    driftWalk = 0.0f;
    driftSmoothed = 0.0f;
    detectorEnvelope = 0.0f;
    gainReductionDb = 0.0f;
    detectorHighPassIn = 0.0f;
    detectorHighPassOut = 0.0f;
}

void CharacterChain::copyDetectorStatesFrom (const CharacterChain& other) noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        tapeEnvelope[c] = other.tapeEnvelope[c];
        tapeLossLowPass[c] = other.tapeLossLowPass[c];
    }

    driftWalk = other.driftWalk;
    driftSmoothed = other.driftSmoothed;
    detectorEnvelope = other.detectorEnvelope;
    gainReductionDb = other.gainReductionDb;
    detectorHighPassIn = other.detectorHighPassIn;
    detectorHighPassOut = other.detectorHighPassOut;
}

void CharacterChain::shareCoefficients (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                        const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                        double sampleRate) noexcept
{
    for (size_t set = 0; set < characterCoefficientSetUsers.size(); ++set)
    {
        if (const auto user = characterCoefficientSetUsers[set])
        {
            (this->*user).share (sets[set], preciseSets[set]);
            (this->*user).runInDoublePrecision (characterSetRunsInDoublePrecision ((int) set, sampleRate));
        }
    }
}

//==============================================================================
namespace
{
    /** True when a filter of the pairs runs in double precision in this block (Biquad::runsPrecise);
        both filters of a pair share one set. */
    bool anyRunsPrecise (std::initializer_list<const FilterPair*> pairs) noexcept
    {
        return std::any_of (pairs.begin(), pairs.end(), [] (const FilterPair* pair)
                            { return pair->filters[0].runsPrecise(); });
    }

    /** The three tone filters of a stereo block in one pass: each still sees exactly the block it
        would see on its own, and each is flushed after the block. */
    forcedinline void runToneFiltersIn (CharacterChain& chain, const juce::dsp::AudioBlock<float>& block) noexcept
    {
        const auto numSamples = (int) block.getNumSamples();
        auto* left = block.getChannelPointer (0);
        auto* right = block.getChannelPointer (1);
        auto lowShelf = StereoPreciseBiquad::begin (chain.toneLowShelf.filters[0], chain.toneLowShelf.filters[1]);
        auto highShelf = StereoBiquad::begin (chain.toneHighShelf.filters[0], chain.toneHighShelf.filters[1]);
        auto peak = StereoBiquad::begin (chain.tonePeak.filters[0], chain.tonePeak.filters[1]);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto x = loadStereoFrame<true> (left, right, i);
            storeStereoFrame<true> (peak.processSample (highShelf.processSample (lowShelf.processSample (x))), left, right, i);
        }

        lowShelf.snapToZero();

        for (auto* section : { &highShelf, &peak })
            section->snapToZero();

        lowShelf.end (chain.toneLowShelf.filters[0], chain.toneLowShelf.filters[1], 2);
        highShelf.end (chain.toneHighShelf.filters[0], chain.toneHighShelf.filters[1], 2);
        peak.end (chain.tonePeak.filters[0], chain.tonePeak.filters[1], 2);
    }

    void runToneFilters (CharacterChain& chain, const juce::dsp::AudioBlock<float>& block) noexcept
    {
        runToneFiltersIn (chain, block);
    }

#if QEL_CHARACTER_AVX
    QEL_AVX_FUNCTION void runToneFiltersWithAvx (CharacterChain& chain, const juce::dsp::AudioBlock<float>& block) noexcept
    {
        runToneFiltersIn (chain, block);
    }
#endif
} // namespace

bool CharacterChain::toneFiltersRunTogether (const juce::dsp::AudioBlock<float>& block) const noexcept
{
    // The low shelf runs in double precision, the high shelf and the peak in single precision but
    // at rates far above the usual ones.
    return block.getNumChannels() == 2 && toneLowShelf.filters[0].runsPrecise() && ! anyRunsPrecise ({ &toneHighShelf, &tonePeak });
}

void CharacterChain::processToneFilters (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (! toneFiltersRunTogether (block))
    {
        toneLowShelf.process (block);
        toneHighShelf.process (block);
        tonePeak.process (block);
        return;
    }

#if QEL_CHARACTER_AVX
    if (avxInUse.load (std::memory_order_relaxed))
    {
        runToneFiltersWithAvx (*this, block);
        return;
    }
#endif

    runToneFilters (*this, block);
}

//==============================================================================
namespace
{
    /** The tube and tape stages over the block, both channels at once, the tube's filters and the
        tape's above 1 kHz as Section, the tape's 700 Hz high-pass and 752 Hz peak as MidSection
        (TapeStage). */
    template <bool stereo, typename Section, typename MidSection>
    forcedinline void processTubeAndTapeIn (CharacterChain& chain,
                                            const juce::dsp::AudioBlock<float>& block,
                                            bool toneFirst,
                                            const CharacterBlock& decisions,
                                            const CharacterCoreCoefficients& coefficients,
                                            LinearSmoother& tubeSmoother,
                                            LinearSmoother& tapeSmoother,
                                            float& tapeGateEnvelope) noexcept
    {
        const auto n = (int) block.getNumSamples();
        const auto numChannels = stereo ? 2 : 1;

        const auto tubeActive = decisions.tubeActive;
        const auto tapeActive = decisions.tapeStageActive;
        const auto tubeRamping = tubeActive && tubeSmoother.isSmoothing();
        const auto tapeRamping = tapeActive && tapeSmoother.isSmoothing();

        TubeStage<Section> tube (chain, decisions.tanh27, numChannels);
        TapeStage<Section, MidSection> tape (chain, coefficients, decisions.tanh27, numChannels);

        // A gliding amount sets its values before every frame.
        if (tubeActive && ! tubeRamping)
            tube.setAmount (tubeSmoother.getCurrentValue());

        if (tapeActive && ! tapeRamping)
            tape.setAmount (tapeSmoother.getCurrentValue());

        // The tone filters in front of the tube, in the stages' first pass instead of one of their
        // own (a stereo block whose tone filters run together: CharacterChain::process decides).
        jassert (! toneFirst || (stereo && chain.toneFiltersRunTogether (block)));
        auto toneLowShelf = StereoPreciseBiquad::begin (chain.toneLowShelf.filters[0], chain.toneLowShelf.filters[1]);
        auto toneHighShelf = StereoBiquad::begin (chain.toneHighShelf.filters[0], chain.toneHighShelf.filters[1]);
        auto tonePeak = StereoBiquad::begin (chain.tonePeak.filters[0], chain.tonePeak.filters[1]);
        const auto tone = [&](StereoFloat frame) __attribute__ ((always_inline))
        {
            return tonePeak.processSample (toneHighShelf.processSample (toneLowShelf.processSample (frame)));
        };

        auto* left = block.getChannelPointer (0);
        auto* right = stereo ? block.getChannelPointer (1) : nullptr;

        const auto g = coefficients.tapeGateCoefficient;
        const auto gateIn = (1.0f - g) * decisions.gateTarget;
        auto gate = tapeGateEnvelope;

        // The stages run in short runs, in passes that each carry only a few short recursions from
        // frame to frame: the processor then overlaps the frames of a pass instead of waiting for
        // the long chain of one frame through both stages. Every value is the one the frame by
        // frame order gives, since no stage feeds back into an earlier one. A gliding amount sets
        // its values in the first pass, where the tube and the detector need them; while the tape
        // amount glides, the values its second pass needs are kept there per frame.
        const auto runInPasses = [&](auto tapeGlides) __attribute__ ((always_inline))
        {
            constexpr auto gliding = decltype (tapeGlides)::value;
            float gates[characterRunLength], gains[characterRunLength];
            TapeAmountValues glides[gliding ? characterRunLength : 1];

            for (int start = 0; start < n; start += characterRunLength)
            {
                const auto length = std::min (characterRunLength, n - start);
                auto* runLeft = left + start;
                auto* runRight = stereo ? right + start : nullptr;

                // The tube stage and the detector.
                for (int i = 0; i < length; ++i)
                {
                    auto frame = loadStereoFrame<stereo> (runLeft, runRight, i);

                    if (toneFirst)
                        frame = tone (frame);

                    if constexpr (gliding)
                    {
                        if (tubeRamping)
                        {
                            // Both levels through one exponential.
                            const auto tubeNow = tubeSmoother.getNextValue();
                            const auto tapeNow = tapeSmoother.getNextValue();
                            float makeDown, level;
                            fastDecibelsToGain (TubeStage<Section>::makeDownDecibels (tubeNow), TapeStage<Section, MidSection>::levelDecibels (tapeNow), makeDown, level);
                            tube.glideAmount (tubeNow, makeDown);
                            tape.glideAmount (tapeNow, level);
                        }
                        else
                        {
                            tape.glideAmount (tapeSmoother.getNextValue());
                        }
                    }
                    else if (tubeRamping)
                    {
                        tube.glideAmount (tubeSmoother.getNextValue());
                    }

                    if (tubeActive)
                        frame = tube.processSample (frame);

                    if (toneFirst || tubeActive)
                        storeStereoFrame<stereo> (frame, runLeft, runRight, i);

                    if (tapeActive)
                    {
                        gate = gateIn + g * gate;
                        gates[i] = gate;
                        gains[i] = tape.detect (stereo ? 0.5f * (frame.left() + frame.right()) : frame.left(), gate).gain;

                        if constexpr (gliding)
                            glides[i] = tape.amountValues();
                    }
                }

                if (tapeActive)
                    tape.template processRun<stereo, gliding> (runLeft, runRight, length, gates, gains, glides);
            }
        };

        if (tapeRamping)
            runInPasses (std::true_type {});
        else
            runInPasses (std::false_type {});

        tube.finish();
        tape.finish();
        tapeGateEnvelope = gate;

        if (toneFirst)
        {
            // Flushed after the block, as the tone filters' own pass flushes them.
            toneLowShelf.snapToZero();
            toneHighShelf.snapToZero();
            tonePeak.snapToZero();
            toneLowShelf.end (chain.toneLowShelf.filters[0], chain.toneLowShelf.filters[1], 2);
            toneHighShelf.end (chain.toneHighShelf.filters[0], chain.toneHighShelf.filters[1], 2);
            tonePeak.end (chain.tonePeak.filters[0], chain.tonePeak.filters[1], 2);
        }

        if (! tubeActive)
            tubeSmoother.skip (n);

        if (! tapeActive)
            tapeSmoother.skip (n);
    }

    // The same loops for SSE2 and for AVX, one name for both so that a profile finds them alike.
    struct Sse2Loops
    {
    };

    struct AvxLoops
    {
    };

    template <bool stereo, typename Section, typename MidSection, typename... Arguments>
    void processTubeAndTape (Sse2Loops, Arguments&&... arguments) noexcept
    {
        processTubeAndTapeIn<stereo, Section, MidSection> (std::forward<Arguments> (arguments)...);
    }

#if QEL_CHARACTER_AVX
    template <bool stereo, typename Section, typename MidSection, typename... Arguments>
    QEL_AVX_FUNCTION void processTubeAndTape (AvxLoops, Arguments&&... arguments) noexcept
    {
        processTubeAndTapeIn<stereo, Section, MidSection> (std::forward<Arguments> (arguments)...);
    }
#endif
} // namespace

void CharacterChain::process (const juce::dsp::AudioBlock<float>& block,
                              bool toneAfter,
                              const CharacterBlock& decisions,
                              const CharacterCoreCoefficients& coefficients,
                              LinearSmoother& tubeSmoother,
                              LinearSmoother& tapeSmoother,
                              float& tapeGateEnvelope) noexcept
{
    const auto stagesRun = decisions.tubeActive || decisions.tapeStageActive;
    const auto toneFirst = ! toneAfter && decisions.runToneFilters && stagesRun && toneFiltersRunTogether (block);

    if (! toneAfter && decisions.runToneFilters && ! toneFirst)
        processToneFilters (block);

    if (decisions.tapeStageActive)
    {
        driftWalk = std::clamp (driftWalk + decisions.driftOffset, -1.0f, 1.0f);
        const auto w = coefficients.driftSmoothingCoeff;
        driftSmoothed = (1.0f - w) * driftWalk + w * driftSmoothed;
    }
    else
    {
        clearDetectorStates();
    }

    if (stagesRun)
    {
        // The tape's low peak and head bump always run in double precision, its 700 Hz high-pass
        // and 752 Hz peak from about 24 kHz up, the higher sets from 96 kHz up (the tube's 1500 Hz
        // peak) or far above the usual rates. The usual blocks take fixed section types and keep a branch per sample out of the
        // loops.
        jassert (tapeLowPeak.filters[0].runsPrecise() && tapeHeadBump.filters[0].runsPrecise());
        const auto highSetsPrecise = anyRunsPrecise ({ &tubePrePeak, &tubePostPeak, &tapeEmphasis, &tapeDeEmphasis,
                                                       &tapeShelf4k, &tapeShelf10k, &tapePeak5k5 });
        const auto highPassPrecise = tapeSaturationHighPass.filters[0].runsPrecise();
        const auto midSetsAlike = highPassPrecise == tapePeak752.filters[0].runsPrecise();

        const auto run = [&] (auto stereo, auto section, auto midSection)
        {
            constexpr auto isStereo = decltype (stereo)::value;
            using Section = decltype (section);
            using MidSection = decltype (midSection);

#if QEL_CHARACTER_AVX
            if (avxInUse.load (std::memory_order_relaxed))
            {
                processTubeAndTape<isStereo, Section, MidSection> (AvxLoops {}, *this, block, toneFirst, decisions, coefficients, tubeSmoother, tapeSmoother, tapeGateEnvelope);
                return;
            }
#endif

            processTubeAndTape<isStereo, Section, MidSection> (Sse2Loops {}, *this, block, toneFirst, decisions, coefficients, tubeSmoother, tapeSmoother, tapeGateEnvelope);
        };

        const auto runIn = [&] (auto stereo)
        {
            if (highSetsPrecise || ! midSetsAlike)
                run (stereo, StereoBiquadAnyPrecision {}, StereoBiquadAnyPrecision {});
            else if (highPassPrecise)
                run (stereo, StereoBiquad {}, StereoPreciseBiquad {});
            else
                run (stereo, StereoBiquad {}, StereoBiquad {});
        };

        if (block.getNumChannels() == 2)
            runIn (std::true_type {});
        else
            runIn (std::false_type {});
    }
    else
    {
        tubeSmoother.skip ((int) block.getNumSamples());
        tapeSmoother.skip ((int) block.getNumSamples());
        tapeGateEnvelope = 0.0f;
    }

    if (toneAfter && decisions.runToneFilters)
        processToneFilters (block);
}
