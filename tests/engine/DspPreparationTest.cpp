// prepareToPlay: the prepared block size, the ramp lengths with their single- and
// double-precision constants, the sample-rate coefficients, the shared and fixed coefficient
// sets, and the states every smoother and switch starts from.
#include "engine/parameters/CutFilterValues.h"
#include "engine/stages/Limiter.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    using Coefficients = juce::dsp::IIR::Coefficients<float>;

    // ASSERT on the count stops this comparison before indexing past the shorter array; after that
    // every coefficient must match exactly, not just nearly.
    void expectSameCoefficients (const Coefficients& actual, const Coefficients& expected, const char* what)
    {
        ASSERT_EQ (actual.coefficients.size(), expected.coefficients.size()) << what;

        for (int i = 0; i < expected.coefficients.size(); ++i)
            EXPECT_EQ (actual.coefficients[i], expected.coefficients[i]) << what << ", coefficient " << i;
    }

    using Makers = juce::dsp::IIR::ArrayCoefficients<double>;

    /** A design of JUCE's double-precision makers, normalised there and each coefficient then
        rounded to single precision: what the engine's single-precision sets hold. */
    Coefficients rounded (const std::array<double, 6>& design)
    {
        // The design arrays are read in the order b0, b1, b2, a0, a1, a2. Each term is divided by
        // a0 in double precision and only then rounded to float, with a0 itself stored as exactly
        // 1.
        const auto a0 = design[3];
        return Coefficients ((float) (design[0] / a0), (float) (design[1] / a0), (float) (design[2] / a0),
                             1.0f, (float) (design[4] / a0), (float) (design[5] / a0));
    }
} // namespace

TEST (DspPreparation, PreparedBlockIsTheAnnouncedSizeButAtLeast32768)
{
    // The prepared size is the larger of the announced size and 32768. So 64 and 512 both give
    // 32768, and 65536 is kept as it is.
    for (const auto& [announced, prepared] : { std::pair { 64, 32768 }, { 512, 32768 }, { 32768, 32768 }, { 65536, 65536 } })
    {
        // A fresh host for each pair, so no earlier preparation can leave a larger scratch buffer
        // behind.
        ChainHost processor;
        processor.prepareToPlay (48000.0, announced);
        const auto& access = processor.chain;

        EXPECT_EQ ((int) SignalChain::specFor (48000.0, announced).maximumBlockSize, prepared) << announced;
        // The tone-order scratch must hold a whole prepared block on two channels. The check is at
        // least, not equal, so a larger buffer also passes.
        const auto& scratch = access.getCharacterCore().getToneOrder().getScratch();
        EXPECT_GE (scratch.getNumSamples(), prepared);
        EXPECT_EQ (scratch.getNumChannels(), 2);
    }
}

TEST (DspPreparation, RampLengthsFollowTheirConstantsPrecision)
{
    // floor(rate · seconds), with the single-precision constants widened to double first: 20 ms
    // at 44.1 kHz is 881 steps, not 882; the 40 ms of the high-pass frequency is a single
    // constant (1919 steps at 48 kHz) while its engage blend is a double one (1920).
    ChainHost at44;
    at44.prepareToPlay (44100.0, 512);
    ChainHost at48;
    at48.prepareToPlay (48000.0, 512);
    const auto& a44 = at44.chain;
    const auto& a48 = at48.chain;

    // One smoother's measured step count next to the count the rounding rule predicts.
    struct Case
    {
        const char* what;
        int steps;
        int expected;
    };

    // Worked through the rule: 0.01f is just under 0.01, so 44100 × 0.01f falls just under 441 and
    // floors to 440. 0.015f × 48000 falls just under 720, giving 719. 0.025f lies just above
    // 0.025, so 48000 × 0.025f reaches 1200. The 23 ms and 90 ms figures come out as 1014, 1104
    // and 4320 either way.
    const Case cases[] {
        { "input gain, 20 ms at 44.1 kHz", rampSteps (a44.getGains().getInputGainSmoother()), 881 },
        { "mix, 20 ms at 44.1 kHz", rampSteps (a44.getDryWetMixer().getMixSmoother()), 881 },
        { "transformer blend, 10 ms at 44.1 kHz", rampSteps (a44.getTransformer().getOnSmoother()), 440 },
        { "tone-order crossfade, 15 ms at 44.1 kHz", rampSteps (a44.getCharacterCore().getToneOrder().getPosition()), 661 },
        { "limiter blend, 23 ms at 44.1 kHz", rampSteps (a44.getLimiter().getOnSmoother()), 1014 },
        { "output gain, 20 ms at 48 kHz", rampSteps (a48.getGains().getOutputGainSmoother()), 959 },
        { "tube amount, 20 ms at 48 kHz", rampSteps (a48.getCharacterCore().getTubeSmoother()), 959 },
        { "tape amount, 20 ms at 48 kHz", rampSteps (a48.getCharacterCore().getTapeSmoother()), 959 },
        { "tilt, 90 ms at 48 kHz", rampSteps (a48.getCharacterCore().getTiltSmoother()), 4320 },
        { "tube coefficients, 90 ms at 48 kHz", rampSteps (a48.getCharacterCore().getTubeCoefficientSmoother()), 4320 },
        { "tape coefficients, 90 ms at 48 kHz", rampSteps (a48.getCharacterCore().getTapeCoefficientSmoother()), 4320 },
        { "tape curve, 90 ms at 48 kHz", rampSteps (a48.getCharacterCore().getTapeCurveSmoother()), 4320 },
        { "limiter blend, 23 ms at 48 kHz", rampSteps (a48.getLimiter().getOnSmoother()), 1104 },
        { "limiter release, 23 ms at 48 kHz", rampSteps (a48.getLimiter().getReleaseSmoother()), 1104 },
        { "tone-order crossfade, 15 ms at 48 kHz", rampSteps (a48.getCharacterCore().getToneOrder().getPosition()), 719 },
        { "high-pass engage, double 40 ms at 48 kHz", rampSteps (a48.getOutputFilters().getHighPassOnSmoother()), 1920 },
        { "low-pass engage, double 30 ms at 48 kHz", rampSteps (a48.getOutputFilters().getLowPassOnSmoother()), 1440 },
        { "high-pass frequency, single 40 ms at 48 kHz", rampSteps (a48.getOutputFilters().getHighPassHzSmoother()), 1919 },
        { "low-pass frequency, single 25 ms at 48 kHz", rampSteps (a48.getOutputFilters().getLowPassHzSmoother()), 1200 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.steps, c.expected) << c.what;
}

TEST (DspPreparation, AnInputGainChangeArrivesAfter881SamplesAt44k)
{
    ChainHost processor;
    processor.prepareToPlay (44100.0, 64);

    // Set after prepareToPlay, so the smoother has to ramp to -6 dB rather than start there, as it
    // would if the value were set before preparation.
    setParameter (processor, ParameterIds::inputGain, -6.0f);
    flattenEverything (processor);

    // The gain smoother is advanced per block; after 881 samples it rests at its target.
    auto buffer = makeSignal (2, 881, [] (int, int)
                              { return 0.0f; });
    processInBlocks (processor, buffer, 64);

    const auto& smoother = processor.chain.getGains().getInputGainSmoother();
    EXPECT_FALSE (smoother.isSmoothing());
    // -6 dB is a gain of about 0.501, compared within float tolerance.
    EXPECT_FLOAT_EQ (smoother.getCurrentValue(), juce::Decibels::decibelsToGain (-6.0f));
}

TEST (DspPreparation, SampleRateCoefficients)
{
    ChainHost processor;
    processor.prepareToPlay (48000.0, 512);
    const auto& access = processor.chain;
    // A single-letter handle on the character core's sample-rate coefficient set.
    const auto& k = access.getCharacterCore().getCoefficients();

    const auto fs = 48000.0;
    struct Case
    {
        const char* what;
        float actual;
        double expected;
    };

    // Each one-pole coefficient is exp(-1 / (seconds × rate)); 4 ms at 48 kHz gives exp(-1/192),
    // about 0.99480. The high-pass uses exp(-2π × 90 / rate) instead.
    const Case cases[] {
        { "tape envelope attack, 0.5 ms", k.tapeEnvAttackCoeff, std::exp (-1.0 / (0.0005 * fs)) },
        { "tape envelope release, 10 ms", k.tapeEnvReleaseCoeff, std::exp (-1.0 / (0.01 * fs)) },
        { "drift smoothing", k.driftSmoothingCoeff, std::exp (-1.0 / fs) },
        { "detector attack, 4 ms", k.detectorAttackCoeff, std::exp (-1.0 / (0.004 * fs)) },
        { "detector fast release, 50 ms", k.detectorReleaseFastCoeff, std::exp (-1.0 / (0.05 * fs)) },
        { "detector slow release, 200 ms", k.detectorReleaseSlowCoeff, std::exp (-1.0 / (0.2 * fs)) },
        { "detector high-pass, 90 Hz", k.detectorHighPassCoeff, std::exp (-2.0 * juce::MathConstants<double>::pi * 90.0 / fs) },
        { "tape gate, 10 ms", k.tapeGateCoefficient, std::exp (-1.0 / (0.01 * fs)) },
        { "limiter release, SAFE", access.getLimiter().getRelease(), std::exp (-1.0 / (0.15 * fs)) },
    };

    // 2e-7 is a few float steps just below 1, where all of these coefficients lie.
    for (const auto& c : cases)
        EXPECT_NEAR (c.actual, c.expected, 2.0e-7) << c.what;

    // The gate and the tape envelope release share the 10 ms time constant and must come out
    // bit-identical.
    EXPECT_EQ (k.tapeGateCoefficient, k.tapeEnvReleaseCoeff);
    // With no parameter set, both limiter channel gains start at unity and the clip mode reads 1,
    // the mode whose release the SAFE case checks.
    EXPECT_EQ (access.getLimiter().getGain (0), 1.0f);
    EXPECT_EQ (access.getLimiter().getGain (1), 1.0f);
    EXPECT_EQ (access.getLimiter().getClipMode(), 1);
}

TEST (DspPreparation, CharacterSetsAreSharedByBothChainsAndBothChannels)
{
    ChainHost processor;
    processor.prepareToPlay (44100.0, 512);
    const auto& access = processor.chain;
    const auto& core = access.getCharacterCore();

    // Every shared set exists after preparation, whether or not a chain filter holds it.
    for (int set = 0; set < numCharacterCoefficientSets; ++set)
    {
        const auto& shared = core.getSharedSet (set);
        ASSERT_NE (shared, nullptr) << "set " << set;

        // A null entry in characterCoefficientSetUsers skips the set. Otherwise the
        // pointer-to-member picks the same filter pair in both chains, and each filter must hold
        // the shared object itself, not an equal copy.
        if (const auto user = characterCoefficientSetUsers[(size_t) set])
        {
            for (auto* chain : { &core.getPrimaryChain(), &core.getSecondaryChain() })
                for (auto& filter : (chain->*user).filters)
                    EXPECT_EQ (filter.coefficients, shared) << "set " << set;
        }
    }

    // The guard low-pass of the fixed filters holds the core's nyquistGuardLowPass set, so it
    // moves with that set.
    for (auto& filter : access.getFixedFilters().getGuardLowPass().filters)
        EXPECT_EQ (filter.coefficients, core.getSharedSet (CharacterCoefficientSet::nyquistGuardLowPass));

    // The head bump: one fixed set for the four filters of both chains, none of the shared ones.
    const auto headBump = core.getPrimaryChain().tapeHeadBump[0].coefficients;
    // The head bump is compared by pointer: all four filters hold the very object found on the
    // primary chain's first channel.
    for (auto* chain : { &core.getPrimaryChain(), &core.getSecondaryChain() })
        for (auto& filter : chain->tapeHeadBump.filters)
            EXPECT_EQ (filter.coefficients, headBump);

    // No shared set may be that object, so rebuilding a shared set cannot change the head bump.
    for (int set = 0; set < numCharacterCoefficientSets; ++set)
        EXPECT_NE (core.getSharedSet (set), headBump);

    // An in-place update of a set reaches every filter that holds it.
    *core.getSharedSet (3) = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (44100.0, 1500.0f, 0.707f, 2.0f);
    EXPECT_EQ (core.getSecondaryChain().tubePrePeak[1].coefficients->getRawCoefficients()[0],
               core.getSharedSet (3)->getRawCoefficients()[0]);
}

TEST (DspPreparation, FixedAndNeutralSetsAreJucesDesignsRoundedFromDoublePrecision)
{
    for (const auto sampleRate : { 32000.0, 44100.0, 96000.0 })
    {
        ChainHost processor;
        processor.prepareToPlay (sampleRate, 512);
        const auto& access = processor.chain;
        // The guard corner is figured in float, like the engine's sets. At 32 kHz, 0.49 × 32000 =
        // 15680 Hz; at 44.1 and 96 kHz the 20 kHz ceiling is lower and wins.
        const auto fs = (float) sampleRate;

        expectSameCoefficients (*access.getTransformer().getBumpFilters()[0].coefficients,
                                rounded (Makers::makePeakFilter (sampleRate, 90.0f, 0.5f, std::pow (10.0f, 0.075f))), "transformer bump");
        // Both transformer channels must hold one and the same coefficient object, not two equal
        // ones.
        EXPECT_EQ (access.getTransformer().getBumpFilters()[0].coefficients, access.getTransformer().getBumpFilters()[1].coefficients);
        expectSameCoefficients (*access.getCharacterCore().getPrimaryChain().tapeHeadBump[0].coefficients,
                                rounded (Makers::makePeakFilter (sampleRate, 80.0f, 0.3f, std::pow (10.0f, 0.3f))), "head bump");
        expectSameCoefficients (*access.getFixedFilters().getDcBlocker()[0].coefficients, rounded (Makers::makeHighPass (sampleRate, 10.0f, 0.707f)), "DC blocker");
        expectSameCoefficients (*access.getFixedFilters().getGuardLowPass()[0].coefficients,
                                rounded (Makers::makeLowPass (sampleRate, juce::jmin (0.49f * fs, 20000.0f), 0.707f)), "guard low-pass");

        // Neutral settings (unity gain, the tape emphasis pair at +2 and -2 dB) until the first
        // wet block rebuilds them.
        const auto set = [&] (int index) -> const Coefficients&
        { return *access.getCharacterCore().getSharedSet (index); };
        expectSameCoefficients (set (0), rounded (Makers::makeLowShelf (sampleRate, 100.0f, 0.707f, 1.0f)), "set 0");
        expectSameCoefficients (set (4), rounded (Makers::makePeakFilter (sampleRate, 5500.0f, 3.0f, 1.0f)), "set 4");
        expectSameCoefficients (set (7), rounded (Makers::makeHighShelf (sampleRate, 9500.0f, 0.707f, juce::Decibels::decibelsToGain (2.0f))), "set 7");
        expectSameCoefficients (set (8), rounded (Makers::makeHighShelf (sampleRate, 9500.0f, 0.707f, juce::Decibels::decibelsToGain (-2.0f))), "set 8");
        expectSameCoefficients (set (9), rounded (Makers::makeHighPass (sampleRate, 700.0f, 0.707f)), "set 9");
        expectSameCoefficients (set (12), rounded (Makers::makePeakFilter (sampleRate, 752.0f, 0.5f, 1.0f)), "set 12");
    }
}

TEST (DspPreparation, SmoothersStartAtTheCurrentParameters)
{
    // settings runs before prepareToPlay and check reads the prepared chain, so each case shows
    // what preparation takes from the parameter values.
    struct Case
    {
        const char* what;
        double sampleRate;
        std::function<void (ChainHost&)> settings;
        std::function<void (const SignalChain&)> check;
    };

    const Case cases[] {
        { "bypass: the mix starts dry", 48000.0, [] (auto& p)
          { setParameter (p, ParameterIds::bypassOn, 1.0f); },
          [] (auto& a)
          { EXPECT_EQ (a.getDryWetMixer().getMixSmoother().getCurrentValue(), 0.0f); } },
        { "global mix 40 %", 48000.0, [] (auto& p)
          { setParameter (p, ParameterIds::globalMix, 40.0f); },
          [] (auto& a)
          { EXPECT_FLOAT_EQ (a.getDryWetMixer().getMixSmoother().getCurrentValue(), 0.4f); } },
        { "gains in dB", 48000.0, [] (auto& p)
          { setParameter (p, ParameterIds::inputGain, -6.0f); setParameter (p, ParameterIds::outputGain, 12.0f); },
          [] (auto& a)
          {
              // 10^-0.3 is about 0.501 for -6 dB, and 10^0.6 about 3.98 for +12 dB.
              EXPECT_FLOAT_EQ (a.getGains().getInputGainSmoother().getCurrentValue(), std::pow (10.0f, -0.3f));
              EXPECT_FLOAT_EQ (a.getGains().getOutputGainSmoother().getCurrentValue(), std::pow (10.0f, 0.6f));
          } },
        { "cut filters engaged", 48000.0, [] (auto& p)
          { setParameter (p, ParameterIds::outLowCutFreq, 120.0f); setParameter (p, ParameterIds::outHighCutFreq, 9000.0f); },
          [] (auto& a)
          {
              EXPECT_EQ (a.getOutputFilters().getHighPassHzSmoother().getCurrentValue(), 120.0f);
              EXPECT_EQ (a.getOutputFilters().getHighPassOnSmoother().getCurrentValue(), 1.0f);
              EXPECT_EQ (a.getOutputFilters().getLowPassHzSmoother().getCurrentValue(), 9000.0f);
              EXPECT_EQ (a.getOutputFilters().getLowPassOnSmoother().getCurrentValue(), 1.0f);
          } },
        { "cut filters OFF", 48000.0, [] (auto&) {},
          [] (auto& a)
          {
              // With nothing set, the frequency smoothers rest at 10 Hz and 20 kHz, and both
              // engage blends are at 0.
              EXPECT_EQ (a.getOutputFilters().getHighPassHzSmoother().getCurrentValue(), 10.0f);
              EXPECT_EQ (a.getOutputFilters().getHighPassOnSmoother().getCurrentValue(), 0.0f);
              EXPECT_EQ (a.getOutputFilters().getLowPassHzSmoother().getCurrentValue(), 20000.0f);
              EXPECT_EQ (a.getOutputFilters().getLowPassOnSmoother().getCurrentValue(), 0.0f);
          } },
        { "cut filters at their top at 32 kHz", 32000.0, [] (auto& p)
          { setParameter (p, ParameterIds::outLowCutFreq, 20000.0f); setParameter (p, ParameterIds::outHighCutFreq, 20000.0f); },
          [] (auto& a)
          {
              // Both cutoffs are held to 0.49 × 32000 = 15680 Hz, the same bound as the guard
              // low-pass above.
              EXPECT_EQ (a.getOutputFilters().getHighPassHzSmoother().getCurrentValue(), 15680.0f);
              EXPECT_EQ (a.getOutputFilters().getLowPassHzSmoother().getCurrentValue(), 15680.0f);
          } },
        { "transformer off, limiter OFF", 48000.0, [] (auto& p)
          { setParameter (p, ParameterIds::trafoOn, 0.0f); setParameter (p, ParameterIds::clipMode, 0.0f); },
          [] (auto& a)
          {
              EXPECT_EQ (a.getTransformer().getOnSmoother().getCurrentValue(), 0.0f);
              EXPECT_EQ (a.getLimiter().getOnSmoother().getCurrentValue(), 0.0f);
          } },
        { "limiter AGGRO", 48000.0, [] (auto& p)
          { setParameter (p, ParameterIds::clipMode, 2.0f); },
          [] (auto& a)
          {
              EXPECT_EQ (a.getLimiter().getOnSmoother().getCurrentValue(), 1.0f);
              // The release must equal Limiter::releaseCoefficient for mode 2 at 48 kHz exactly,
              // and its smoother must already sit there.
              EXPECT_EQ (a.getLimiter().getRelease(), Limiter::releaseCoefficient (2, 48000.0f));
              EXPECT_EQ (a.getLimiter().getReleaseSmoother().getCurrentValue(), a.getLimiter().getRelease());
              EXPECT_EQ (a.getLimiter().getClipMode(), 2);
          } },
        { "character amounts", 48000.0, [] (auto& p)
          { setParameter (p, ParameterIds::toneTilt, 20.0f); setParameter (p, ParameterIds::tubeMix, 30.0f); setParameter (p, ParameterIds::tapeMix, 75.0f); },
          [] (auto& a)
          {
              const auto& core = a.getCharacterCore();
              EXPECT_EQ (core.getTiltSmoother().getCurrentValue(), 20.0f);
              // The percentages arrive divided by 100: 30 becomes 0.3 and 75 becomes 0.75. The
              // curve smoother reads 1 at a tape amount of 75 %.
              EXPECT_FLOAT_EQ (core.getTubeSmoother().getCurrentValue(), 0.3f);
              EXPECT_FLOAT_EQ (core.getTubeCoefficientSmoother().getCurrentValue(), 0.3f);
              EXPECT_FLOAT_EQ (core.getTapeSmoother().getCurrentValue(), 0.75f);
              EXPECT_FLOAT_EQ (core.getTapeCoefficientSmoother().getCurrentValue(), 0.75f);
              EXPECT_FLOAT_EQ (core.getTapeCurveSmoother().getCurrentValue(), 1.0f);
          } },
        { "tone after tube and tape", 48000.0, [] (auto& p)
          { setParameter (p, ParameterIds::tonePost, 1.0f); },
          [] (auto& a)
          {
              const auto& toneOrder = a.getCharacterCore().getToneOrder();
              EXPECT_TRUE (toneOrder.getActiveOrder());
              EXPECT_TRUE (toneOrder.getPendingOrder());
              EXPECT_FALSE (toneOrder.isFading());
              // With tonePost on from the start, active and pending agree and the crossfade
              // position already rests at 1.
              EXPECT_EQ (toneOrder.getPosition().getCurrentValue(), 1.0f);
          } },
        { "a missing tonePost value reads as off", 48000.0,
          [] (auto& p)
          {
              setParameter (p, ParameterIds::tonePost, 1.0f);
              // The tonePost value is cleared after being set to 1, so the only way the active
              // order can read off is that preparation treats a missing value that way.
              p.values.tonePostValue = nullptr;
          },
          [] (auto& a)
          { EXPECT_FALSE (a.getCharacterCore().getToneOrder().getActiveOrder()); } },
    };

    for (const auto& c : cases)
    {
        ChainHost processor;
        c.settings (processor);
        processor.prepareToPlay (c.sampleRate, 512);
        const auto& access = processor.chain;

        SCOPED_TRACE (c.what);
        c.check (access);

        // These five smoothers, one from each stage, begin exactly at their targets, with no ramp
        // in progress after preparation.
        for (const auto* smoother : { &access.getDryWetMixer().getMixSmoother(), &access.getGains().getInputGainSmoother(), &access.getOutputFilters().getHighPassOnSmoother(),
                                      &access.getCharacterCore().getTiltSmoother(), &access.getLimiter().getReleaseSmoother() })
            EXPECT_FALSE (smoother->isSmoothing());
    }
}

TEST (DspPreparation, TapeGateStartsFromTheTapeAmount)
{
    struct Case
    {
        float tapePercent;
        bool open;
        int hold;
        float envelope;
    };

    // The gate opens at a tape amount of 0.0015; open, it holds for 30 ms (1323 samples at 44.1 kHz).
    for (const auto& c : { Case { 0.0f, false, 0, 0.0f }, Case { 0.1f, false, 0, 0.0f }, Case { 0.2f, true, 1323, 1.0f }, Case { 100.0f, true, 1323, 1.0f } })
    {
        ChainHost processor;
        setParameter (processor, ParameterIds::tapeMix, c.tapePercent);
        processor.prepareToPlay (44100.0, 512);
        const auto& access = processor.chain;

        const auto& gate = access.getCharacterCore().getTapeGate();
        EXPECT_EQ (gate.tapeGateOpen, c.open) << c.tapePercent;
        EXPECT_EQ (gate.tapeGateHoldSamples, c.hold) << c.tapePercent;
        EXPECT_EQ (gate.tapeGateEnvelope, c.envelope) << c.tapePercent;
    }
}

TEST (DspPreparation, SecondPreparationKeepsWhatOutlivesActivations)
{
    ChainHost processor;
    processor.prepareToPlay (48000.0, 512);
    const auto& access = processor.chain;

    // The very first block computes the output filter cutoffs; none is known before.
    EXPECT_EQ (access.getOutputFilters().getLastHighPassHz(), -1.0f);
    EXPECT_EQ (access.getOutputFilters().getLastLowPassHz(), -1.0f);

    // The tilt away from neutral arms the tone filters' 23 ms hold: 1104 samples at 48 kHz.
    setParameter (processor, ParameterIds::clipMode, 2.0f);
    setParameter (processor, ParameterIds::trafoOn, 0.0f);
    setParameter (processor, ParameterIds::toneTilt, 60.0f);
    processor.getTuning().v3Enabled = true;
    auto buffer = makeSignal (2, 4096, sine (100.0, 48000.0, 1.5f));
    processInBlocks (processor, buffer, 512);

    // The drift phases are captured after processing so the re-preparation can be checked against
    // them bit for bit.
    const auto phase0 = access.getV3AndCrosstalk().getDriftPhase (0);
    const auto phase1 = access.getV3AndCrosstalk().getDriftPhase (1);
    EXPECT_EQ (access.getOutputFilters().getLastHighPassHz(), 10.0f);
    EXPECT_EQ (access.getOutputFilters().getLastLowPassHz(), 20000.0f);
    EXPECT_LT (access.getLimiter().getGain (0), 1.0f);
    EXPECT_EQ (access.getCharacterCore().getToneHoldSamples(), 1104);

    // A different rate and block size. Drift phases, last cutoffs and tone hold carry over
    // unchanged, while the limiter gains go back to unity.
    processor.prepareToPlay (44100.0, 256);

    EXPECT_EQ (access.getV3AndCrosstalk().getDriftPhase (0), phase0);
    EXPECT_EQ (access.getV3AndCrosstalk().getDriftPhase (1), phase1);
    EXPECT_EQ (access.getOutputFilters().getLastHighPassHz(), 10.0f);
    EXPECT_EQ (access.getOutputFilters().getLastLowPassHz(), 20000.0f);
    EXPECT_EQ (access.getCharacterCore().getToneHoldSamples(), 1104);
    EXPECT_EQ (access.getLimiter().getGain (0), 1.0f);
    EXPECT_EQ (access.getLimiter().getGain (1), 1.0f);

    // Sample rate 0 and unknown controls: the first wet block rebuilds every set.
    const auto& inputs = access.getCharacterCore().getLastCoefficientInputs();
    // A NaN is unequal to every value, so no tilt or tube setting can match these stored inputs,
    // and a rate of 0 matches no real rate.
    EXPECT_EQ (inputs.sampleRate, 0.0f);
    EXPECT_TRUE (std::isnan (inputs.tilt));
    EXPECT_TRUE (std::isnan (inputs.tube));
}

TEST (DspPreparation, ARateThatIsNotAPositiveNumberLeavesBlocksUntouched)
{
    for (const auto rate : { 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        // The full processor, not the host, so the meter counter can be checked as well.
        QelAudioProcessor processor;
        processor.prepareToPlay (48000.0, 512);
        // A valid preparation first, then the bad rate on top of it, so whatever the first one set
        // up cannot keep the block moving.
        processor.prepareToPlay (rate, 512);

        auto buffer = makeSignal (2, 256, sine (440.0, 48000.0, 0.5f));
        const auto input = buffer;
        processInBlocks (processor, buffer, 256);

        // An exact float comparison: the block must pass through bit for bit. ASSERT ends the test
        // at the first mismatch, so the remaining rates in the list are not tried after one fails.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (buffer.getSample (c, i), input.getSample (c, i)) << rate;

        // The meter counter stays at 0, so no meter work ran for the block either.
        EXPECT_EQ (processor.getMeterUpdateCounter(), 0) << rate;
    }
}
