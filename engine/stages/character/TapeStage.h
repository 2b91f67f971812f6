#pragma once

#include "engine/stages/character/CharacterChainState.h"
#include "engine/stages/character/CharacterCoreCoefficients.h"
#include "engine/dsp/Decibels.h"
#include "engine/dsp/FastExpLog.h"
#include "engine/dsp/Saturation.h"
#include "engine/dsp/Smoothstep.h"
#include "engine/dsp/StereoBiquad.h"
#include "engine/stages/character/TapeGate.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>

// The tape stage of one chain, over short runs of frames: the level detector shared by both
// channels, then per channel the compression, emphasis, biased saturation with its high-frequency
// cubic term, tape equalisation, head bump and the high-frequency loss that grows with the
// envelope. Only the character core's block loop uses it; it lives in a header so that loop can
// inline it.

/** The tape stage's shaping, in the units of the code: the tape amount (0..1), the saturation
    depth tapeCurve() makes of it (0..1, the share of saturated signal the stage keeps), levels in
    dB. */
namespace TapeShaping
{
    // The compressor in front of the stage, driven by the level detector.
    inline constexpr float compressorShare = 0.5f;          // of the compressed signal, at a fully open gate
    inline constexpr float thresholdAtNoTapeDb = -12.0f;    // falls with the tape amount...
    inline constexpr float thresholdDropDb = 28.0f;         // ...to -40 dB at the full amount
    inline constexpr float reductionPerDb = 0.75f;          // gain reduction per dB above the threshold
    inline constexpr float detectorFloorDb = -160.0f;       // the level of a silent detector
    inline constexpr float makeUpPerDepthDb = 2.0f;         // the make-up grows to 2 dB with the depth...
    inline constexpr float makeUpShareOfReduction = 0.5f;   // ...and never exceeds half the reduction
    inline constexpr float compressorCubicPerDepth = 0.07f; // weight of the compressor's cubic term
    inline constexpr float releaseSlowsFromDb = 1.0f;       // the detector's release slows from 50 ms...
    inline constexpr float releaseSlowsOverDb = 5.0f;       // ...to 200 ms as the reduction grows over 5 dB

    // The saturation of the emphasised signal.
    inline constexpr float preClipKnee = 0.25f; // above it a soft cubic pre-clip sets in
    inline constexpr float preClipCubic = 0.006f;
    inline constexpr float drivePerDepth = 4.0f;     // the drive grows from 1 to 5 with the depth
    inline constexpr float driftBiasDepth = 0.0005f; // the drifting bias at a full drift
    inline constexpr float negativeHalfScale = 0.8f; // the negative half is driven softer

    // The cubic term on the highs of the saturated signal.
    inline constexpr float highCubic = 0.04f;
    inline constexpr float highCubicBlendPerDepth = 0.1f; // its blend grows with the depth...
    inline constexpr float highCubicDriftDepth = 0.002f;  // ...moves a little with the drift...
    inline constexpr float largestHighCubicBlend = 0.15f; // ...and stops at 0.15

    // The level drop that follows the amount: -8.5 dB at the full amount.
    inline constexpr float levelDropDb = -8.5f;

    // The high-frequency loss, which grows with the envelope of the saturated signal.
    inline constexpr float lossEnvelopeKnee = 0.3f; // no loss below this envelope
    inline constexpr float lossPerEnvelope = 0.3f;  // loss per unit of envelope above the knee
    inline constexpr float largestLoss = 0.08f;
    inline constexpr float lossDepthExponent = 1.5f;        // the loss scales with the depth to this power
    inline constexpr float lossCutoffAtNoLossHz = 18000.0f; // the loss low-pass glides down...
    inline constexpr float lossCutoffDropHz = 6000.0f;      // ...to 12 kHz at the largest loss
} // namespace TapeShaping

inline namespace QEL_STEREO_LANES
{

    /** The detector's verdict for one sample: the gain into the compressor, and the weight of the
        compressor's cubic term. */
    struct TapeCompression
    {
        float gain = 1.0f;
        float cubic = 0.0f;
    };

    /** What the stage's passes over a run take from the tape amount: held for the block while the
        amount rests, recorded frame by frame while it glides. Without default values, so that a
        run's array of them costs nothing before it is filled. */
    struct TapeAmountValues
    {
        StereoFloat drive;            // into the saturator: from 1 to 5 with the depth
        StereoFloat highCubicWeight;  // of the cubic term on the saturated highs
        StereoFloat lossSlope;        // the loss per unit of envelope above the knee
        StereoFloat plainAtLevel;     // the emphasised signal's share of the blend, at the stage's level
        StereoFloat saturatedAtLevel; // the saturated signal's share
        StereoDouble amount;          // the head bump's share of its blend
        float cubic;                  // the weight of the compressor's cubic term
    };

    /** The longest run of frames the stages take at once; their scratch lives on the stack. */
    inline constexpr int characterRunLength = 64;

    /** Section runs the stage's filters above 1 kHz, MidSection its 700 Hz high-pass and 752 Hz
        peak: each a StereoBiquad, a StereoPreciseBiquad, or a StereoBiquadAnyPrecision where the
        precision is not known in advance. The two low filters always run in double precision. */
    template <typename Section, typename MidSection>
    class TapeStage
    {
    public:
        /** Takes the chain's tape filters and states into local copies for a run of frames; finish()
            puts back those of the channels in use. */
        TapeStage (CharacterChainState& chainToUse, const CharacterCoreCoefficients& coefficientsToUse, bool useTanh27, int numChannelsToUse) noexcept
            : chain (chainToUse)
            , k (coefficientsToUse)
            , fs (coefficientsToUse.sampleRate)
            , tanh27 (useTanh27)
            , numChannels (numChannelsToUse)
        {
            for (auto [section, pair] : sections())
                *section = Section::begin (pair->filters[0], pair->filters[1]);

            for (auto [section, pair] : midSections())
                *section = MidSection::begin (pair->filters[0], pair->filters[1]);

            for (auto [section, pair] : lowSections())
                *section = StereoPreciseBiquad::begin (pair->filters[0], pair->filters[1]);

            envelope = { chain.tapeEnvelope[0], chain.tapeEnvelope[1] };
            lossLowPass = { chain.tapeLossLowPass[0], chain.tapeLossLowPass[1] };
            highPassIn = chain.detectorHighPassIn;
            highPassOut = chain.detectorHighPassOut;
            follower = chain.detectorEnvelope;
            reduction = chain.gainReductionDb;
            releaseCoefficient = releaseCoefficientAt (reduction);
            drift = chain.driftSmoothed;
            driftBias = TapeShaping::driftBiasDepth * drift;
            envelopeAttackStep = 1.0f - k.tapeEnvAttackCoeff;
            envelopeReleaseStep = 1.0f - k.tapeEnvReleaseCoeff;

            // The loss low-pass's corner in radians per sample: 18 kHz less 6 kHz per 0.08 of loss.
            const auto radiansPerHz = -6.2831855f / fs;
            lossCornerAtNoLoss = radiansPerHz * TapeShaping::lossCutoffAtNoLossHz;
            lossCornerPerLoss = -radiansPerHz * TapeShaping::lossCutoffDropHz / TapeShaping::largestLoss;
            lossCoefficientAtRest = lossCoefficient (0.0f);
        }

        void finish() noexcept
        {
            for (auto [section, pair] : sections())
                section->end (pair->filters[0], pair->filters[1], numChannels);

            for (auto [section, pair] : midSections())
                section->end (pair->filters[0], pair->filters[1], numChannels);

            for (auto [section, pair] : lowSections())
                section->end (pair->filters[0], pair->filters[1], numChannels);

            chain.tapeEnvelope[0] = envelope.left();
            chain.tapeLossLowPass[0] = lossLowPass.left();

            if (numChannels > 1)
            {
                chain.tapeEnvelope[1] = envelope.right();
                chain.tapeLossLowPass[1] = lossLowPass.right();
            }

            chain.detectorHighPassIn = highPassIn;
            chain.detectorHighPassOut = highPassOut;
            chain.detectorEnvelope = follower;
            chain.gainReductionDb = detectorRan ? reductionAt (follower, detectedThreshold) : reduction;
        }

        /** The values that follow the tape amount, for a block with the amount at rest. */
        forcedinline void setAmount (float tapeNow) noexcept
        {
            setDepth<false> (tapeCurve (tapeNow));
            setLevels (tapeNow, decibelsToGain (levelDecibels (tapeNow)), fastExp2 (inverseThresholdOctaves (tapeNow)));
        }

        /** The same values for one sample while the amount glides. The depth of the loss and the
            stage's level take an inline square root and exponential there (FastExpLog.h) instead
            of calls into the maths library, which would also make the loop save and reload its
            registers around them: they give the library's value but for about one time in 1500,
            and then differ from it by a rounding step. What follows the saturation depth alone is
            worked out again only when the depth moves (it rests at 1 from an amount of about 0.68
            on). */
        forcedinline void glideAmount (float tapeNow) noexcept
        {
            setDepth<true> (tapeCurve (tapeNow));
            const auto levelDb = levelDecibels (tapeNow);
            double twoToLevel, inverse;
            fastExp2 (decibelsAsOctaves (levelDb), inverseThresholdOctaves (tapeNow), twoToLevel, inverse);
            setLevels (tapeNow, gainFromOctaves (levelDb, twoToLevel), inverse);
        }

        /** glideAmount with the level's gain worked out already, for a loop that works out two
            levels at once. */
        forcedinline void glideAmount (float tapeNow, float levelGain) noexcept
        {
            setDepth<true> (tapeCurve (tapeNow));
            setLevels (tapeNow, levelGain, fastExp2 (inverseThresholdOctaves (tapeNow)));
        }

        /** The stage's level drop at an amount, in dB. */
        static float levelDecibels (float tapeNow) noexcept { return TapeShaping::levelDropDb * tapeNow; }

        /** Level detector on the signal leaving the tube stage (both channels averaged); runs only
            while the gate envelope sounds. */
        forcedinline TapeCompression detect (float x, float gate) noexcept
        {
            if (gate <= TapeGate::silentEnvelope)
                return {};

            // 90 Hz one-pole high-pass: the detector ignores the lows.
            const auto y = k.detectorHighPassCoeff * (x + highPassOut - highPassIn);
            highPassIn = x;
            highPassOut = y;

            const auto r = std::abs (y);
            const auto coefficient = r > follower ? k.detectorAttackCoeff : releaseCoefficient;
            follower = (1.0f - coefficient) * r + coefficient * follower;

            // The gain reduction is 0.75 dB per dB of level above the threshold, 15 log10 (u) dB
            // for the ratio u of level to threshold, and the make-up half of it, at most its
            // ceiling. Worked out on u itself that takes neither a logarithm nor an exponential:
            // 10^(-reduction / 20) * min (ceiling, 10^(reduction / 40)) = min (s, ceiling * s^2)
            // with s = 10^(-reduction / 40) = u^(-3/8), the inverse cube of u's eighth root. From
            // 100 dB of reduction on the gain is silence, as decibelsToGain makes it.
            static_assert (TapeShaping::reductionPerDb == 0.75f && TapeShaping::makeUpShareOfReduction == 0.5f,
                           "the exponents and ratios below follow from these");
            const auto u = (double) follower * inverseThreshold;
            auto gain = 1.0f;
            releaseCoefficient = k.detectorReleaseFastCoeff;

            if (u > 1.0)
            {
                const auto eighthRoot = squareRoot (squareRoot (squareRoot (u)));
                const auto s = 1.0 / (eighthRoot * eighthRoot * eighthRoot);
                gain = u < ratioOfSilence ? (float) std::min (s, ceilingGain * s * s) : 0.0f;

                // The release slows between 1 and 6 dB of reduction: only there it takes the
                // reduction in dB, through the inline logarithm.
                if (u >= ratioOfSlowestRelease)
                    releaseCoefficient = k.detectorReleaseSlowCoeff;
                else if (u > ratioWhereReleaseSlows)
                    releaseCoefficient = releaseCoefficientAt ((float) (reductionPerOctaveOfRatio * fastLog2 (u)));
            }

            detectedThreshold = threshold;
            detectorRan = true;
            return { gain, values.cubic };
        }

        /** The values the amount sets last, for a run whose amount glides (processRun). */
        const TapeAmountValues& amountValues() const noexcept { return values; }

        /** A run of frames (at most characterRunLength), the detector's gates and gains already
            worked out, and while the amount glides (gliding) the values it set for each frame in
            glides: the stage's steps, frame by frame, in two passes over the run. The first carries
            the emphasis, the 700 Hz high-pass and the envelope from frame to frame, the second the
            seven equalisation sections and the loss low-pass; each frame's long chain through all
            of them would otherwise keep the processor waiting. */
        template <bool stereo, bool gliding>
        forcedinline void processRun (float* left, float* right, int length, const float* gates, const float* gains, const TapeAmountValues* glides) noexcept
        {
            jassert (length <= characterRunLength);
            StereoFloat input[characterRunLength], shaped[characterRunLength], loss[characterRunLength];

            for (int i = 0; i < length; ++i)
            {
                const auto& v = gliding ? glides[i] : values;
                input[i] = compress (loadStereoFrame<stereo> (left, right, i), gates[i], { gains[i], v.cubic });
                const auto t = emphasis.processSample (input[i]);
                shaped[i] = shapeHighs (t, saturateEmphasised (t, v.drive), loss[i], v);
            }

            for (int i = 0; i < length; ++i)
            {
                const auto& v = gliding ? glides[i] : values;
                storeStereoFrame<stereo> (input[i] + gates[i] * (loseHighs (equalise (shaped[i], v.amount), loss[i]) - input[i]), left, right, i);
            }
        }

    private:
        //==============================================================================
        // The detector's ratios of level to threshold, 10^(dB / 15), at 1 and 6 dB of reduction
        // (where the release starts and stops slowing) and at 100 dB (silence); the reduction in
        // dB per octave of the ratio, 15 log10 (2); and the octaves per dB of a gain, log2 (10) / 20.
        static constexpr double ratioWhereReleaseSlows = 1.1659144011798317;
        static constexpr double ratioOfSlowestRelease = 2.5118864315095806;
        static constexpr double ratioOfSilence = 4641588.833612779;
        static constexpr double reductionPerOctaveOfRatio = 4.515449934959718;
        static constexpr double decibelOctaves = 0.16609640474436813;

        /** The detector's release coefficient for a gain reduction in dB: from 50 ms it slows to
            200 ms as the reduction grows from 1 to 6 dB. */
        float releaseCoefficientAt (float reductionDb) const noexcept
        {
            using namespace TapeShaping;
            const auto slowing = smoothstep ((reductionDb - releaseSlowsFromDb) / releaseSlowsOverDb);
            return k.detectorReleaseFastCoeff + slowing * (k.detectorReleaseSlowCoeff - k.detectorReleaseFastCoeff);
        }

        /** The gain reduction in dB for a detector level and a threshold, as the chain keeps it
            between blocks. */
        static float reductionAt (float level, float thresholdDb) noexcept
        {
            using namespace TapeShaping;
            const auto levelDb = level > 0.0f ? std::max (20.0f * std::log10 (level), detectorFloorDb) : detectorFloorDb;
            return levelDb > thresholdDb ? reductionPerDb * (levelDb - thresholdDb) : 0.0f;
        }

        /** The power of two of the inverse of the detector's threshold at an amount: the
            threshold falls from -12 dB with the amount, to -40 dB at the full amount. */
        static double inverseThresholdOctaves (float tapeNow) noexcept
        {
            using namespace TapeShaping;
            return -decibelOctaves * (double) (thresholdAtNoTapeDb - thresholdDropDb * tapeNow);
        }

        /** The values that follow the saturation depth: the drive, the cubic term on the highs, the
            depth of the loss and the compressor's make-up ceiling and cubic term. */
        template <bool throughInlineMaths>
        forcedinline void setDepth (float depth) noexcept
        {
            using namespace TapeShaping;

            if (depth == valuesDepth)
                return;

            valuesDepth = depth;
            const auto blend = std::clamp (highCubicBlendPerDepth * depth * (1.0f + highCubicDriftDepth * drift), 0.0f, largestHighCubicBlend);
            values.drive = 1.0f + drivePerDepth * depth;
            values.highCubicWeight = highCubic * blend;
            values.cubic = compressorCubicPerDepth * depth;
            ceilingGain = fastExp2 (decibelOctaves * (double) (makeUpPerDepthDb * depth));

            static_assert (lossDepthExponent == 1.5f);

            if constexpr (throughInlineMaths)
                lossDepth = (float) ((double) depth * squareRoot ((double) std::max (depth, 0.0f)));
            else
                lossDepth = std::pow (std::max (depth, 0.0f), lossDepthExponent);

            values.lossSlope = TapeShaping::lossPerEnvelope * lossDepth;
        }

        /** The values that follow the amount itself, with the stage's level and the inverse of the
            detector's threshold as gains. */
        forcedinline void setLevels (float tapeNow, float level, double inverseOfThreshold) noexcept
        {
            values.amount = StereoDouble { (double) tapeNow, (double) tapeNow };
            threshold = TapeShaping::thresholdAtNoTapeDb - TapeShaping::thresholdDropDb * tapeNow;
            inverseThreshold = inverseOfThreshold;

            // The level applies to the blend of the emphasised and the saturated signal.
            values.plainAtLevel = (1.0f - valuesDepth) * level;
            values.saturatedAtLevel = valuesDepth * level;
        }

        //==============================================================================
        // The steps of the stage, in their order.

        /** The compressor, blended in by the gate. */
        forcedinline StereoFloat compress (StereoFloat x, float gate, TapeCompression compression) const noexcept
        {
            if (gate <= TapeGate::silentEnvelope)
                return x;

            const auto m = x * compression.gain;
            return x + TapeShaping::compressorShare * gate * (m - compression.cubic * m * m * m - x);
        }

        /** The soft pre-clip of the emphasised signal t and the saturation; the bias drift and the
            softer negative half make the saturation asymmetric. */
        forcedinline StereoFloat saturateEmphasised (StereoFloat t, StereoFloat drive) const noexcept
        {
            using namespace TapeShaping;

            const auto t2 = select (abs (t) > preClipKnee, t - preClipCubic * t * t * t, t);
            const auto d = drive * t2 + driftBias;
            return saturate (select (d > 0.0f, d, negativeHalfScale * d), tanh27);
        }

        /** The cubic term on the highs of the saturated signal v, the envelope and the loss it
            sets, and the blend of v with the emphasised signal t at the stage's level. */
        forcedinline StereoFloat shapeHighs (StereoFloat t, StereoFloat v, StereoFloat& loss, const TapeAmountValues& amounts) noexcept
        {
            using namespace TapeShaping;

            // The cubic term blended into the highs w of v alone,
            // B (w - 0.04 w^3) + (1 - B) w + (v - w), is v - 0.04 B w^3.
            const auto w = highPass.processSample (v);
            const auto sat = v - amounts.highCubicWeight * (w * w * w);

            // Below the knee the loss works out at 0 or less, which the lower bound makes 0.
            const auto magnitude = abs (sat);
            envelope = envelope + (magnitude - envelope) * select (magnitude > envelope, envelopeAttackStep, envelopeReleaseStep);
            loss = min (max (StereoFloat (0.0f), amounts.lossSlope * (envelope - lossEnvelopeKnee)), largestLoss);

            return amounts.plainAtLevel * t + amounts.saturatedAtLevel * sat;
        }

        /** The tape equalisation, then the head bump blended in by the amount. The two low
            sections and the blend stay in double precision from the 50 Hz peak's input on. */
        forcedinline StereoFloat equalise (StereoFloat p, StereoDouble amount) noexcept
        {
            p = deEmphasis.processSample (p);
            p = shelf4k.processSample (p);
            p = peak752.processSample (p);
            p = shelf10k.processSample (p);
            p = peak5k5.processSample (p);

            const auto low = lowPeak.processPrecise (widen (p));
            const auto h = headBump.processPrecise (low);
            return narrow (low + amount * (h - low));
        }

        /** The high-frequency loss that grows with the envelope. */
        forcedinline StereoFloat loseHighs (StereoFloat r, StereoFloat loss) noexcept
        {
            // A loss of 0 gives the coefficient at rest, computed once per block.
            const auto coefficient = (loss > 0.0f).any() ? lossCoefficient (loss) : lossCoefficientAtRest;
            lossLowPass = lossLowPass + coefficient * (r - lossLowPass);
            return r + loss * (lossLowPass - r);
        }

        /** One-pole coefficient 1 - e^w of the loss low-pass, w its corner in radians per sample,
            with e^w in its [4/4] Pade form N (w) / D (w). N and D share their even part
            E = w^4 + 180 w^2 + 1680 and differ in the sign of their odd part O = 20 w (w^2 + 42),
            so 1 - N / D = -2 O / (E - O). */
        forcedinline StereoFloat lossCoefficient (StereoFloat loss) const noexcept
        {
            const auto w = lossCornerAtNoLoss + lossCornerPerLoss * loss;
            const auto w2 = w * w;
            const auto odd = 20.0f * w * (w2 + 42.0f);
            const auto even = (w2 + 180.0f) * w2 + 1680.0f;
            return -2.0f * odd / (even - odd);
        }

        std::array<std::pair<Section*, FilterPair*>, 5> sections() noexcept
        {
            return { { { &emphasis, &chain.tapeEmphasis },
                       { &deEmphasis, &chain.tapeDeEmphasis },
                       { &shelf4k, &chain.tapeShelf4k },
                       { &shelf10k, &chain.tapeShelf10k },
                       { &peak5k5, &chain.tapePeak5k5 } } };
        }

        std::array<std::pair<MidSection*, FilterPair*>, 2> midSections() noexcept
        {
            return { { { &highPass, &chain.tapeSaturationHighPass }, { &peak752, &chain.tapePeak752 } } };
        }

        /** The 50 Hz peak and the 80 Hz head bump, whose poles sit close to z = 1: always in
            double precision. */
        std::array<std::pair<StereoPreciseBiquad*, FilterPair*>, 2> lowSections() noexcept
        {
            return { { { &lowPeak, &chain.tapeLowPeak }, { &headBump, &chain.tapeHeadBump } } };
        }

        CharacterChainState& chain;
        const CharacterCoreCoefficients k; // a copy the loop reads without going through a reference
        const float fs;
        const bool tanh27;
        const int numChannels;

        Section emphasis, deEmphasis, shelf4k, shelf10k, peak5k5;
        MidSection highPass, peak752;
        StereoPreciseBiquad lowPeak, headBump;
        StereoFloat envelope, lossLowPass;
        // The detector: its high-pass, its level, the gain reduction in dB where the block began,
        // the release coefficient its next sample takes, and the threshold it last ran at.
        float highPassIn, highPassOut, follower, reduction, releaseCoefficient, drift;
        float detectedThreshold = 0.0f;
        bool detectorRan = false;

        // Per-block values, held in both lanes so the loop does not spread them per sample.
        StereoFloat driftBias, envelopeAttackStep, envelopeReleaseStep;
        StereoFloat lossCornerAtNoLoss, lossCornerPerLoss, lossCoefficientAtRest;
        TapeAmountValues values { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, { 0.0, 0.0 }, 0.0f }; // at the latest amount set
        float lossDepth = 0.0f;
        float valuesDepth = std::numeric_limits<float>::quiet_NaN(); // the depth the values above follow

        // The detector's, per block.
        float threshold = -12.0f;
        double inverseThreshold = 1.0, ceilingGain = 1.0;
    };

} // namespace QEL_STEREO_LANES
