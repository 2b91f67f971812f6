// The character core computes both channels together, copies filter states into local kernels
// and folds per-block values out of its loop. This test holds it against a plain transcription of
// the algorithm: one channel and one sample at a time, through JUCE's own IIR filters (in double
// precision, single-precision samples in and out, for the head bump and the sets that run there at
// the rate), with every value computed where the algorithm names it. The two must agree bit for
// bit.
//
// Where the core works a value out in another form by design, the transcription takes it the same
// way, so that everything else stays held bit for bit, and a test of its own holds that form
// against the algorithm's: while the amounts glide, the loss depth J^1.5 and the tube's and tape's
// levels come from an inline square root and exponential (FastExpLog.h and its test), and the
// level detector's verdict is worked out on the ratio of level to threshold instead of in dB
// (linearVerdict below, and the detector test at the end, which holds it within a few float steps
// of the dB formula), and the loss low-pass's coefficient from its Pade form's even and odd parts
// (lossCoefficient below, and the loss test at the end). A few of the algorithm's expressions are
// written in the equal forms the stage computes: the cubic term on the highs as v - 0.04 B w^3 (as
// the algorithm itself states), the loss with its knee left to its lower bound, the stage's level
// applied to the blend's two weights, the loss blend as r + L (lp - r), and the 50 Hz peak, the
// head bump and its blend kept in double precision between them.
#include "engine/stages/character/CharacterChain.h"
#include "engine/stages/character/CharacterCoefficients.h"
#include "engine/dsp/FastExpLog.h"
#include "engine/dsp/Saturation.h"
#include "engine/stages/character/TapeStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
    using JuceFilter = juce::dsp::IIR::Filter<float>;
    using PreciseJuceFilter = juce::dsp::IIR::Filter<double>;
    using Coefficients = juce::dsp::IIR::Coefficients<float>;
    using PreciseCoefficients = juce::dsp::IIR::Coefficients<double>;

    float dB (float x) { return x > -100.0f ? std::pow (10.0f, 0.05f * x) : 0.0f; }

    /** One of JUCE's filters, in single precision or in double precision with single-precision
        samples in and out. */
    struct ReferenceFilter
    {
        JuceFilter single;
        PreciseJuceFilter precise;
        bool inDoublePrecision = false;

        float processSample (float x)
        {
            return inDoublePrecision ? (float) precise.processSample ((double) x) : single.processSample (x);
        }

        void processBlock (float* samples, int n)
        {
            if (! inDoublePrecision)
            {
                juce::dsp::AudioBlock<float> block (&samples, 1, (size_t) n);
                single.process (juce::dsp::ProcessContextReplacing<float> (block));
                return;
            }

            for (int i = 0; i < n; ++i)
                samples[i] = processSample (samples[i]);

            precise.snapToZero();
        }
    };

    /** The chain as the algorithm describes it, over JUCE filters. */
    struct ReferenceChain
    {
        ReferenceFilter toneLowShelf[2], toneHighShelf[2], tonePeak[2], tubePrePeak[2], tubePostPeak[2], tapeLowPeak[2],
            tapeEmphasis[2], tapeDeEmphasis[2], tapeSaturationHighPass[2], tapeShelf4k[2], tapeShelf10k[2],
            tapePeak752[2], tapePeak5k5[2], tapeHeadBump[2];

        float tapeEnvelope[2] {}, tapeLossLowPass[2] {};
        float driftWalk = 0, driftSmoothed = 0, detectorEnvelope = 0, gainReductionDb = 0, detectorHighPassIn = 0, detectorHighPassOut = 0;
    };

    /** The release coefficient of the level detector at a gain reduction in dB. */
    float releaseCoefficientAt (float reductionDb, const CharacterCoreCoefficients& k)
    {
        const auto P = std::clamp ((reductionDb - 1) / 5, 0.0f, 1.0f);
        return k.detectorReleaseFastCoeff + P * P * (3 - 2 * P) * (k.detectorReleaseSlowCoeff - k.detectorReleaseFastCoeff);
    }

    /** The level detector's gain reduction: 0.75 dB per dB of level above the threshold. */
    float reductionDbAt (float level, float threshold)
    {
        const auto levelDb = level > 0 ? std::max (20 * std::log10 (level), -160.0f) : -160.0f;
        return levelDb > threshold ? 0.75f * (levelDb - threshold) : 0.0f;
    }

    /** The level detector's verdict as the stage works it out, on u, the ratio of level to
        threshold: the gain into the compressor, dB (-reduction) * dB (min (ceiling, reduction / 2))
        with the reduction 15 log10 (u) dB, is min (s, ceiling * s^2) with s = u^(-3/8); and the
        release coefficient of the next sample, which takes the reduction in dB only where the
        release slows (1 to 6 dB). */
    struct LinearVerdict
    {
        float gain, releaseCoefficient;
    };

    LinearVerdict linearVerdict (float level, float threshold, float ceilingDb, const CharacterCoreCoefficients& k)
    {
        const auto u = (double) level * fastExp2 (-0.16609640474436813 * (double) threshold);

        if (! (u > 1.0))
            return { 1.0f, k.detectorReleaseFastCoeff };

        const auto eighthRoot = std::sqrt (std::sqrt (std::sqrt (u)));
        const auto s = 1.0 / (eighthRoot * eighthRoot * eighthRoot);
        const auto ceiling = fastExp2 (0.16609640474436813 * (double) ceilingDb);
        const auto gain = u < std::pow (10.0, 100.0 / 15.0) ? (float) std::min (s, ceiling * s * s) : 0.0f;

        if (u >= std::pow (10.0, 6.0 / 15.0))
            return { gain, k.detectorReleaseSlowCoeff };

        if (u > std::pow (10.0, 1.0 / 15.0))
            return { gain, releaseCoefficientAt ((float) (15 * std::log10 (2.0) * fastLog2 (u)), k) };

        return { gain, k.detectorReleaseFastCoeff };
    }

    /** The loss low-pass's coefficient 1 - e^w, e^w in its [4/4] Pade form N (w) / D (w), with its
        corner w from 18 kHz at no loss down to 12 kHz at 0.08, as the algorithm writes it... */
    float padeLossCoefficient (float L, float fs)
    {
        const auto fc = 18000 - 6000 * L / 0.08f;
        const auto w = -6.2831855f * fc / fs;
        const auto N = (((w + 20) * w + 180) * w + 840) * w + 1680;
        const auto D = (((w - 20) * w + 180) * w - 840) * w + 1680;
        return 1 - N / D;
    }

    /** ...and as the stage works it out: the corner as an offset and a slope in radians per
        sample, and 1 - N / D as -2 O / (E - O) with E and O the even and odd parts of N. */
    float lossCoefficient (float L, float fs)
    {
        const auto radiansPerHz = -6.2831855f / fs;
        const auto w = radiansPerHz * 18000.0f + -radiansPerHz * 6000.0f / 0.08f * L;
        const auto w2 = w * w;
        const auto odd = 20.0f * w * (w2 + 42.0f);
        const auto even = (w2 + 180.0f) * w2 + 1680.0f;
        return -2.0f * odd / (even - odd);
    }

    void runBlock (ReferenceFilter (&pair)[2], juce::AudioBuffer<float>& buffer, int n, int nch)
    {
        for (int c = 0; c < nch; ++c)
            pair[c].processBlock (buffer.getWritePointer (c), n);
    }

    void referenceProcess (ReferenceChain& chain, juce::AudioBuffer<float>& buffer, int n, int nch, bool toneAfter, const CharacterBlock& b,
                           const CharacterCoreCoefficients& k, juce::SmoothedValue<float>& tubeSmoother,
                           juce::SmoothedValue<float>& tapeSmoother, float& gateEnvelope)
    {
        const auto stereo = nch == 2;

        const auto tone = [&]
        {
            runBlock (chain.toneLowShelf, buffer, n, nch);
            runBlock (chain.toneHighShelf, buffer, n, nch);
            runBlock (chain.tonePeak, buffer, n, nch);
        };

        if (! toneAfter && b.runToneFilters)
            tone();

        if (b.tapeStageActive)
        {
            chain.driftWalk = std::clamp (chain.driftWalk + b.driftOffset, -1.0f, 1.0f);
            chain.driftSmoothed = (1 - k.driftSmoothingCoeff) * chain.driftWalk + k.driftSmoothingCoeff * chain.driftSmoothed;
        }
        else
        {
            chain.tapeEnvelope[0] = chain.tapeEnvelope[1] = chain.tapeLossLowPass[0] = chain.tapeLossLowPass[1] = 0;
            chain.driftWalk = chain.driftSmoothed = chain.detectorEnvelope = chain.gainReductionDb = 0;
            chain.detectorHighPassIn = chain.detectorHighPassOut = 0;
        }

        if (! b.tubeActive && ! b.tapeStageActive)
        {
            tubeSmoother.skip (n);
            tapeSmoother.skip (n);
            gateEnvelope = 0;
        }
        else
        {
            const auto tubeRamping = b.tubeActive && tubeSmoother.isSmoothing();
            const auto tapeRamping = b.tapeStageActive && tapeSmoother.isSmoothing();
            auto tubeNow = b.tubeActive ? tubeSmoother.getCurrentValue() : 0.0f;
            auto tapeNow = b.tapeStageActive ? tapeSmoother.getCurrentValue() : 0.0f;
            float F = 0, G = 1, C = 0, J = 0, I = 0, H = 1;
            auto releaseCoefficient = releaseCoefficientAt (chain.gainReductionDb, k);

            const auto tubeValues = [&] (bool gliding)
            {
                F = tubeCurve (tubeNow);
                G = gliding ? fastDecibelsToGain (-10 * tubeNow) : dB (-10 * tubeNow);
            };
            const auto tapeValues = [&] (bool gliding)
            {
                C = J = tapeCurve (tapeNow);
                I = gliding ? (float) ((double) J * std::sqrt ((double) std::max (J, 0.0f))) : std::pow (std::max (J, 0.0f), 1.5f);
                H = gliding ? fastDecibelsToGain (-8.5f * tapeNow) : dB (-8.5f * tapeNow);
            };

            if (b.tubeActive)
                tubeValues (false);
            if (b.tapeStageActive)
                tapeValues (false);

            for (int i = 0; i < n; ++i)
            {
                if (tubeRamping)
                {
                    tubeNow = tubeSmoother.getNextValue();
                    tubeValues (true);
                }

                if (tapeRamping)
                {
                    tapeNow = tapeSmoother.getNextValue();
                    tapeValues (true);
                }

                float E = 0;
                if (b.tapeStageActive)
                {
                    gateEnvelope = (1 - k.tapeGateCoefficient) * b.gateTarget + k.tapeGateCoefficient * gateEnvelope;
                    E = gateEnvelope;
                }

                float x[2] { buffer.getSample (0, i), stereo ? buffer.getSample (1, i) : 0.0f };

                if (b.tubeActive)
                    for (int c = 0; c < nch; ++c)
                    {
                        const auto y = chain.tubePrePeak[c].processSample (x[c]);
                        const auto s = driveShaper (y, F, b.tanh27);
                        x[c] = chain.tubePostPeak[c].processSample ((1 - F) * x[c] + F * s) * G;
                    }

                float M = 1, q = 0;
                if (E > 1e-4f)
                {
                    const auto in = stereo ? 0.5f * (x[0] + x[1]) : x[0];
                    const auto y = k.detectorHighPassCoeff * (in + chain.detectorHighPassOut - chain.detectorHighPassIn);
                    chain.detectorHighPassIn = in;
                    chain.detectorHighPassOut = y;
                    const auto r = std::abs (y);
                    const auto coefficient = r > chain.detectorEnvelope ? k.detectorAttackCoeff : releaseCoefficient;
                    chain.detectorEnvelope = (1 - coefficient) * r + coefficient * chain.detectorEnvelope;
                    const auto threshold = -12 - 28 * tapeNow;
                    chain.gainReductionDb = reductionDbAt (chain.detectorEnvelope, threshold);
                    const auto verdict = linearVerdict (chain.detectorEnvelope, threshold, 2 * J, k);
                    M = verdict.gain;
                    releaseCoefficient = verdict.releaseCoefficient;
                    q = 0.07f * J;
                }

                for (int c = 0; c < nch; ++c)
                {
                    auto x1 = x[c];
                    if (E > 1e-4f)
                    {
                        const auto m = x[c] * M;
                        x1 = x[c] + 0.5f * E * (m - q * m * m * m - x[c]);
                    }

                    auto out = x1;
                    if (b.tapeStageActive)
                    {
                        const auto t = chain.tapeEmphasis[c].processSample (x1);
                        const auto t2 = std::abs (t) > 0.25f ? t - 0.006f * t * t * t : t;
                        auto d = (1 + 4 * J) * t2 + 0.0005f * chain.driftSmoothed;
                        if (! (d > 0))
                            d = 0.8f * d;
                        const auto v = saturate (d, b.tanh27);
                        const auto w = chain.tapeSaturationHighPass[c].processSample (v);
                        const auto B = std::clamp (0.1f * J * (1 + 0.002f * chain.driftSmoothed), 0.0f, 0.15f);
                        const auto sat = v - 0.04f * B * (w * w * w);
                        auto& e = chain.tapeEnvelope[c];
                        e += (std::abs (sat) - e) * (1 - (std::abs (sat) > e ? k.tapeEnvAttackCoeff : k.tapeEnvReleaseCoeff));
                        const auto L = std::min (std::max (0.0f, 0.3f * I * (e - 0.3f)), 0.08f);
                        auto z = (1 - C) * H * t + C * H * sat;
                        for (auto* f : { chain.tapeDeEmphasis, chain.tapeShelf4k, chain.tapePeak752, chain.tapeShelf10k, chain.tapePeak5k5 })
                            z = f[c].processSample (z);
                        const auto low = chain.tapeLowPeak[c].precise.processSample ((double) z);
                        const auto h = chain.tapeHeadBump[c].precise.processSample (low);
                        const auto r = (float) (low + (double) tapeNow * (h - low));
                        chain.tapeLossLowPass[c] += lossCoefficient (L, k.sampleRate) * (r - chain.tapeLossLowPass[c]);
                        const auto y = r + L * (chain.tapeLossLowPass[c] - r);
                        out = x1 + E * (y - x1);
                    }

                    buffer.setSample (c, i, out);
                }
            }

            if (! b.tubeActive)
                tubeSmoother.skip (n);
            if (! b.tapeStageActive)
                tapeSmoother.skip (n);
        }

        if (toneAfter && b.runToneFilters)
            tone();
    }

    /** Drives the optimised chain and the reference with the same per-block decisions. */
    struct Twins
    {
        explicit Twins (double rate)
            : fs ((float) rate)
        {
            makeNeutralCharacterCoefficients (sets, preciseSets, rate);
            chain.shareCoefficients (sets, preciseSets, rate);
            chain.tapeHeadBump.makeFixedDesign (rate, { BiquadDesign::Shape::peak, 80.0f, 0.3f, std::pow (10.0f, 0.3f) });
            chain.tapeHeadBump.runInDoublePrecision();

            // The reference's own head bump: JUCE's double-precision design, normalised by a0.
            const auto d = juce::dsp::IIR::ArrayCoefficients<double>::makePeakFilter (rate, 80.0, (double) 0.3f, std::pow (10.0f, 0.3f));
            const PreciseCoefficients::Ptr headBump = new PreciseCoefficients (d[0] / d[3], d[1] / d[3], d[2] / d[3], 1.0, d[4] / d[3], d[5] / d[3]);

            ReferenceFilter* refs[] { reference.toneLowShelf, reference.toneHighShelf, reference.tonePeak, reference.tubePrePeak,
                                      reference.tubePostPeak, reference.tapeLowPeak, nullptr, reference.tapeEmphasis,
                                      reference.tapeDeEmphasis, reference.tapeSaturationHighPass, reference.tapeShelf4k,
                                      reference.tapeShelf10k, reference.tapePeak752, reference.tapePeak5k5 };

            for (int i = 0; i < numCharacterCoefficientSets; ++i)
                if (refs[i] != nullptr)
                    for (int c = 0; c < 2; ++c)
                    {
                        refs[i][c].single.coefficients = sets[i];
                        refs[i][c].precise.coefficients = preciseSets[i];
                        refs[i][c].inDoublePrecision = characterSetRunsInDoublePrecision (i, rate);
                    }

            for (int c = 0; c < 2; ++c)
            {
                reference.tapeHeadBump[c].precise.coefficients = headBump;
                reference.tapeHeadBump[c].inDoublePrecision = true;
            }

            k = CharacterCoreCoefficients::forSampleRate (fs);
            tube.reset (rate, 0.02f);
            tape.reset (rate, 0.02f);
        }

        /** One block with the given decisions; returns whether both outputs and all states agree. */
        ::testing::AssertionResult block (juce::AudioBuffer<float>& input, int nch, const CharacterBlock& b, bool toneAfter, float tubeTarget, float tapeTarget, float tilt)
        {
            tube.setTargetValue (tubeTarget);
            tape.setTargetValue (tapeTarget);
            rebuildCharacterCoefficients (sets, preciseSets, { fs, tilt, tapeCurve (tapeTarget), tapeTarget, tubeTarget });

            auto refTube = tube, refTape = tape;
            auto refGate = gate;

            juce::AudioBuffer<float> optimised, plain;
            optimised.makeCopyOf (input);
            plain.makeCopyOf (input);

            const auto n = input.getNumSamples();
            chain.process (juce::dsp::AudioBlock<float> (optimised).getSubsetChannelBlock (0, (size_t) nch), toneAfter, b, k, tube, tape, gate);
            referenceProcess (reference, plain, n, nch, toneAfter, b, k, refTube, refTape, refGate);

            for (int c = 0; c < input.getNumChannels(); ++c)
                if (std::memcmp (optimised.getReadPointer (c), plain.getReadPointer (c), sizeof (float) * (size_t) n) != 0)
                    return ::testing::AssertionFailure() << "output of channel " << c << " differs";

            if (gate != refGate || tube.getCurrentValue() != refTube.getCurrentValue() || tape.getCurrentValue() != refTape.getCurrentValue())
                return ::testing::AssertionFailure() << "control states differ";

            const float mine[] { chain.tapeEnvelope[0], chain.tapeEnvelope[1], chain.tapeLossLowPass[0], chain.tapeLossLowPass[1],
                                 chain.driftWalk, chain.driftSmoothed, chain.detectorEnvelope, chain.gainReductionDb,
                                 chain.detectorHighPassIn, chain.detectorHighPassOut };
            const float theirs[] { reference.tapeEnvelope[0], reference.tapeEnvelope[1], reference.tapeLossLowPass[0], reference.tapeLossLowPass[1],
                                   reference.driftWalk, reference.driftSmoothed, reference.detectorEnvelope, reference.gainReductionDb,
                                   reference.detectorHighPassIn, reference.detectorHighPassOut };

            if (std::memcmp (mine, theirs, sizeof (mine)) != 0)
                return ::testing::AssertionFailure() << "detector states differ";

            return ::testing::AssertionSuccess();
        }

        float fs;
        CharacterCoefficientsPtr sets[numCharacterCoefficientSets];
        PreciseCharacterCoefficientsPtr preciseSets[numCharacterCoefficientSets];
        CharacterChain chain;
        ReferenceChain reference;
        CharacterCoreCoefficients k;
        juce::SmoothedValue<float> tube, tape;
        float gate = 0.0f;
    };
} // namespace

TEST (CharacterCoreReference, OptimisedCoreMatchesThePlainAlgorithmBitForBit)
{
    // Random decisions and targets per block: ramps of both amounts, gates opening and decaying,
    // both tone orders, both saturators, mono and stereo, odd block lengths and loud inputs.
    for (auto rate : { 44100.0, 8000.0, 96000.0 })
    {
        Twins twins (rate);
        juce::Random random (rate == 44100.0 ? 11 : 12);
        float tubeTarget = 0.0f, tapeTarget = 0.0f;
        int restingBlocks = 0, glidingBlocks = 0;

        for (int blockIndex = 0; blockIndex < 300; ++blockIndex)
        {
            const auto n = 1 + random.nextInt (700);
            const auto nch = random.nextInt (5) == 0 ? 1 : 2;
            juce::AudioBuffer<float> input (2, n);

            const auto level = random.nextFloat() < 0.2f ? 3.0f : (random.nextFloat() < 0.3f ? 1.0e-5f : 0.7f);
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    input.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f) + 0.3f * level * std::sin (0.01f * (float) (blockIndex * 700 + i)));

            // The amounts hold for a few blocks at a time, so the core runs both gliding and at rest.
            const auto pick = [&]
            { const auto r = random.nextInt (4); return r == 0 ? 0.0f : (r == 1 ? 1.0f : random.nextFloat()); };
            if (blockIndex % 5 == 0)
                tubeTarget = pick();
            if (blockIndex % 7 == 0)
                tapeTarget = pick();

            CharacterBlock b;
            b.runToneFilters = random.nextBool();
            b.tubeActive = tubeTarget > 0.0f || twins.tube.getCurrentValue() > 0.0f;
            b.tapeStageActive = tapeTarget > 0.0f || twins.tape.getCurrentValue() > 0.0f || twins.gate > 1.0e-4f || random.nextInt (6) == 0;
            b.driftOffset = b.tapeStageActive ? (2.0f * random.nextFloat() - 1.0f) * 0.0025f : 0.0f;
            b.gateTarget = random.nextInt (3) == 0 ? 0.0f : 1.0f;
            b.tanh27 = random.nextInt (4) != 0;

            twins.tape.setTargetValue (tapeTarget);
            (b.tapeStageActive && twins.tape.isSmoothing() ? glidingBlocks : restingBlocks)++;

            ASSERT_TRUE (twins.block (input, nch, b, random.nextBool(), tubeTarget, tapeTarget, 100.0f * random.nextFloat()))
                << "rate " << rate << " block " << blockIndex;
        }

        EXPECT_GT (restingBlocks, 30) << rate;
        EXPECT_GT (glidingBlocks, 30) << rate;
    }
}

TEST (CharacterCoreReference, LevelDetectorStaysWithinAFewFloatStepsOfTheDecibelFormula)
{
    // The stage's detector works on the ratio of level to threshold; the algorithm's reads the
    // level in dB through a logarithm and turns the reduction back into a gain through two
    // exponentials. Over levels that sweep from far below the threshold to 40 dB above it, with
    // attacks and releases through the range where the release slows, the two gains may differ by
    // the roundings of those three functions and of the dB arithmetic: up to seven float steps
    // were seen, twelve are allowed (-116 dB).
    constexpr double rate = 48000.0;
    CharacterCoefficientsPtr sets[numCharacterCoefficientSets];
    PreciseCharacterCoefficientsPtr preciseSets[numCharacterCoefficientSets];
    makeNeutralCharacterCoefficients (sets, preciseSets, rate);
    CharacterChain chain;
    chain.shareCoefficients (sets, preciseSets, rate);
    chain.tapeHeadBump.share (sets[0], preciseSets[0]);
    const auto k = CharacterCoreCoefficients::forSampleRate ((float) rate);

    for (auto tape : { 0.3f, 0.7f, 1.0f })
    {
        chain.clearDetectorStates();
        TapeStage<StereoBiquadAnyPrecision, StereoBiquadAnyPrecision> stage (chain, k, true, 2);
        stage.setAmount (tape);

        const auto J = tapeCurve (tape);
        const auto threshold = -12 - 28 * tape;
        float level = 0, reduction = 0, highPassIn = 0, highPassOut = 0;
        double largestGainDifference = 0, largestReduction = 0;
        juce::Random random (9);

        for (int i = 0; i < 96000; ++i)
        {
            // Bursts whose loudness walks over 100 dB, with silences between them.
            const auto loudness = std::pow (10.0f, (float) (-4.0 + 5.0 * std::abs (std::sin (0.0002 * i))));
            const auto x = (i / 3000) % 4 == 3 ? 0.0f : loudness * (2 * random.nextFloat() - 1);
            const auto gain = stage.detect (x, 1.0f).gain;

            // The algorithm's detector, plainly.
            const auto y = k.detectorHighPassCoeff * (x + highPassOut - highPassIn);
            highPassIn = x;
            highPassOut = y;
            const auto r = std::abs (y);
            const auto coefficient = r > level ? k.detectorAttackCoeff : releaseCoefficientAt (reduction, k);
            level = (1 - coefficient) * r + coefficient * level;
            reduction = reductionDbAt (level, threshold);
            const auto expected = dB (-reduction) * dB (std::min (2 * J, 0.5f * reduction));

            largestGainDifference = std::max (largestGainDifference, std::abs ((double) gain / expected - 1));
            largestReduction = std::max (largestReduction, (double) reduction);
        }

        EXPECT_LT (largestGainDifference, 1.5e-6) << "tape " << tape;
        EXPECT_GT (largestReduction, 25.0) << "tape " << tape;
        stage.finish();
        EXPECT_NEAR (chain.gainReductionDb, reduction, 1.0e-4f) << "tape " << tape;
    }
}

TEST (CharacterCoreReference, LossCoefficientStaysWithinAFewFloatStepsOfThePadeForm)
{
    // The same rational function, rearranged: the two differ by their roundings, at most four
    // float steps of the coefficient (which lies between 0.2 and 1).
    for (auto fs : { 8000.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f, 384000.0f })
        for (float L = 0; L <= 0.08f; L += 0.0001f)
            ASSERT_NEAR (lossCoefficient (L, fs), padeLossCoefficient (L, fs), 2.4e-7f) << "fs " << fs << ", loss " << L;
}
