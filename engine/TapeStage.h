#pragma once

#include "engine/CharacterChain.h"
#include "engine/CharacterCore.h"
#include "engine/Decibels.h"
#include "engine/Smoothstep.h"
#include "engine/StereoBiquad.h"
#include "engine/TubeStage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

// The tape stage of one chain, one sample at a time: the level detector shared by both channels,
// then per channel the compression, emphasis, biased saturation with its high-frequency cubic
// term, tape equalisation, head bump and the high-frequency loss that grows with the envelope.
// Only the character core's block loop uses it; it lives in a header so that loop can inline it.

inline namespace QEL_STEREO_LANES
{

    /** The detector's verdict for one sample: M, the gain into the compressor, and q, its cubic term. */
    struct TapeCompression
    {
        float gain = 1.0f;
        float cubic = 0.0f;
    };

    /** The longest run of frames the stages take at once; their scratch lives on the stack. */
    inline constexpr int characterRunLength = 128;

    /** Section runs the stage's filters: a StereoBiquad, or a StereoBiquadAnyPrecision where a set
        needs double precision. */
    template <typename Section>
    class TapeStage
    {
    public:
        /** Takes the chain's tape filters and states into local copies for a run of frames; finish()
            puts back those of the channels in use. */
        TapeStage (CharacterChain& chainToUse, const CharacterCoreCoefficients& coefficientsToUse, float sampleRate, bool useTanh27, int numChannelsToUse) noexcept
            : chain (chainToUse)
            , k (coefficientsToUse)
            , fs (sampleRate)
            , tanh27 (useTanh27)
            , numChannels (numChannelsToUse)
        {
            for (auto [section, pair] : sections())
                *section = Section::begin (pair->filters[0], pair->filters[1]);

            envelope = { chain.tapeEnvelope[0], chain.tapeEnvelope[1] };
            lossLowPass = { chain.tapeLossLowPass[0], chain.tapeLossLowPass[1] };
            highPassIn = chain.detectorHighPassIn;
            highPassOut = chain.detectorHighPassOut;
            follower = chain.detectorEnvelope;
            reduction = chain.gainReductionDb;
            drift = chain.driftSmoothed;
            driftBias = 0.0005f * drift;
            envelopeAttackStep = 1.0f - k.tapeEnvAttack;
            envelopeReleaseStep = 1.0f - k.tapeEnvRelease;
            lossCoefficientAtRest = lossCoefficient (0.0f);
        }

        void finish() noexcept
        {
            for (auto [section, pair] : sections())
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
            chain.gainReductionDb = reduction;
        }

        /** The values that follow the tape amount: they change per sample only while it glides. */
        void setAmount (float tapeNow) noexcept
        {
            const auto curve = tapeCurve (tapeNow); // C and J are the same curve
            const auto blend = std::clamp (0.1f * curve * (1.0f + 0.002f * drift), 0.0f, 0.15f);

            amount = tapeNow;
            saturatedShare = curve;
            plainShare = 1.0f - curve;
            drive = 1.0f + 4.0f * curve;
            highBlend = blend;
            highKeep = 1.0f - blend;
            lossDepth = std::pow (std::max (curve, 0.0f), 1.5f);
            level = decibelsToGain (-8.5f * tapeNow);

            threshold = -12.0f - 28.0f * tapeNow;
            makeUpCeiling = 2.0f * curve;
            fullMakeUp = decibelsToGain (makeUpCeiling);
            cubic = 0.07f * curve;
        }

        /** Level detector on the signal leaving the tube stage (both channels averaged); runs only
            while the gate envelope E is above 1e-4. */
        TapeCompression detect (float x, float gate) noexcept
        {
            if (gate <= 1.0e-4f)
                return {};

            // 90 Hz one-pole high-pass: the detector ignores the lows.
            const auto y = k.detectorHighPass * (x + highPassOut - highPassIn);
            highPassIn = x;
            highPassOut = y;

            const auto r = std::abs (y);
            float coefficient;

            if (r > follower)
            {
                coefficient = k.detectorAttack;
            }
            else
            {
                // The release slows from 50 ms to 200 ms as the reduction grows from 1 to 6 dB.
                coefficient = k.detectorReleaseFast + smoothstep ((reduction - 1.0f) / 5.0f) * (k.detectorReleaseSlow - k.detectorReleaseFast);
            }

            follower = (1.0f - coefficient) * r + coefficient * follower;

            const auto levelDb = follower > 0.0f ? std::max (20.0f * std::log10 (follower), -160.0f) : -160.0f;
            reduction = levelDb > threshold ? 0.75f * (levelDb - threshold) : 0.0f;

            // A make-up of at most 2 J dB and at most half of the reduction; past 4 J dB of reduction
            // it is the block's constant.
            const auto halfReduction = 0.5f * reduction;
            const auto makeUp = halfReduction >= makeUpCeiling ? fullMakeUp : decibelsToGain (std::min (makeUpCeiling, halfReduction));

            return { reduction > 0.0f ? decibelsToGain (-reduction) * makeUp : makeUp, cubic };
        }

        forcedinline StereoFloat processSample (StereoFloat x, float gate, TapeCompression compression) noexcept
        {
            const auto x1 = compress (x, gate, compression);
            const auto t = emphasis.processSample (x1);
            StereoFloat loss;
            const auto y = loseHighs (equalise (shapeHighs (t, saturateEmphasised (t), loss)), loss);
            return x1 + gate * (y - x1);
        }

        /** A run of frames (at most characterRunLength) with the amount at rest, the detector's
            gates and gains already worked out. The same steps as processSample, frame by frame, but
            stage by stage over the run: each loop carries only one or two short recursions, so the
            processor overlaps the frames instead of waiting for the long chain of one frame. */
        template <bool stereo>
        void processRun (float* left, float* right, int length, const float* gates, const float* gains) noexcept
        {
            jassert (length <= characterRunLength);
            StereoFloat input[characterRunLength], t[characterRunLength], v[characterRunLength];
            StereoFloat p[characterRunLength], loss[characterRunLength];

            for (int i = 0; i < length; ++i)
            {
                input[i] = compress (loadStereoFrame<stereo> (left, right, i), gates[i], { gains[i], cubic });
                t[i] = emphasis.processSample (input[i]);
                v[i] = saturateEmphasised (t[i]);
            }

            for (int i = 0; i < length; ++i)
                p[i] = shapeHighs (t[i], v[i], loss[i]);

            for (int i = 0; i < length; ++i)
                p[i] = equalise (p[i]);

            for (int i = 0; i < length; ++i)
                storeStereoFrame<stereo> (input[i] + gates[i] * (loseHighs (p[i], loss[i]) - input[i]), left, right, i);
        }

    private:
        //==============================================================================
        // The steps of the stage, in their order.

        /** The compressor, blended in by the gate. */
        forcedinline StereoFloat compress (StereoFloat x, float gate, TapeCompression compression) const noexcept
        {
            if (gate <= 1.0e-4f)
                return x;

            const auto m = x * compression.gain;
            return x + 0.5f * gate * (m - compression.cubic * m * m * m - x);
        }

        /** The soft pre-clip of the emphasised signal t and the saturation; the bias drift and the
            softer negative half make the saturation asymmetric. */
        forcedinline StereoFloat saturateEmphasised (StereoFloat t) const noexcept
        {
            const auto t2 = select (abs (t) > 0.25f, t - 0.006f * t * t * t, t);
            const auto d = drive * t2 + driftBias;
            return saturate (select (d > 0.0f, d, 0.8f * d), tanh27);
        }

        /** The cubic term on the highs of the saturated signal v, the envelope and the loss it
            sets, and the blend of v with the emphasised signal t at the stage's level. */
        forcedinline StereoFloat shapeHighs (StereoFloat t, StereoFloat v, StereoFloat& loss) noexcept
        {
            const auto w = highPass.processSample (v);
            const auto sat = highBlend * (w - 0.04f * w * w * w) + highKeep * w + (v - w);

            const auto magnitude = abs (sat);
            envelope = envelope + (magnitude - envelope) * select (magnitude > envelope, envelopeAttackStep, envelopeReleaseStep);
            loss = select (envelope > 0.3f, clamp (0.3f * (envelope - 0.3f) * lossDepth, 0.0f, 0.08f), 0.0f);

            return (plainShare * t + saturatedShare * sat) * level;
        }

        /** The tape equalisation, then the head bump blended in by the amount. */
        forcedinline StereoFloat equalise (StereoFloat p) noexcept
        {
            p = deEmphasis.processSample (p);
            p = shelf4k.processSample (p);
            p = peak752.processSample (p);
            p = shelf10k.processSample (p);
            p = peak5k5.processSample (p);
            p = lowPeak.processSample (p);

            const auto h = headBump.processSample (p);
            return p + amount * (h - p);
        }

        /** The high-frequency loss that grows with the envelope. */
        forcedinline StereoFloat loseHighs (StereoFloat r, StereoFloat loss) noexcept
        {
            // A loss of 0 gives the coefficient at rest, computed once per block.
            const auto coefficient = (loss > 0.0f).any() ? lossCoefficient (loss) : lossCoefficientAtRest;
            lossLowPass = lossLowPass + coefficient * (r - lossLowPass);
            return (1.0f - loss) * r + loss * lossLowPass;
        }

        /** One-pole coefficient 1 - e^w of the loss low-pass, from 18 kHz at no loss down to 12 kHz,
            with e^w in its [4/4] Pade form. */
        StereoFloat lossCoefficient (StereoFloat loss) const noexcept
        {
            const auto cutoff = 18000.0f - 6000.0f * loss / 0.08f;
            const auto w = -6.2831855f * cutoff / fs;
            const auto numerator = (((w + 20.0f) * w + 180.0f) * w + 840.0f) * w + 1680.0f;
            const auto denominator = (((w - 20.0f) * w + 180.0f) * w - 840.0f) * w + 1680.0f;
            return 1.0f - numerator / denominator;
        }

        std::array<std::pair<Section*, FilterPair*>, 9> sections() noexcept
        {
            return { { { &emphasis, &chain.tapeEmphasis },
                       { &highPass, &chain.tapeSaturationHighPass },
                       { &deEmphasis, &chain.tapeDeEmphasis },
                       { &shelf4k, &chain.tapeShelf4k },
                       { &peak752, &chain.tapePeak752 },
                       { &shelf10k, &chain.tapeShelf10k },
                       { &peak5k5, &chain.tapePeak5k5 },
                       { &lowPeak, &chain.tapeLowPeak },
                       { &headBump, &chain.tapeHeadBump } } };
        }

        CharacterChain& chain;
        const CharacterCoreCoefficients& k;
        const float fs;
        const bool tanh27;
        const int numChannels;

        Section emphasis, highPass, deEmphasis, shelf4k, peak752, shelf10k, peak5k5, lowPeak, headBump;
        StereoFloat envelope, lossLowPass;
        float highPassIn, highPassOut, follower, reduction, drift;

        // Per-block values, held in both lanes so the loop does not spread them per sample.
        StereoFloat driftBias, envelopeAttackStep, envelopeReleaseStep, lossCoefficientAtRest;
        StereoFloat amount { 0.0f }, saturatedShare { 0.0f }, plainShare { 1.0f }, drive { 1.0f }, highBlend { 0.0f },
            highKeep { 1.0f }, lossDepth { 0.0f }, level { 1.0f };

        // The detector's, per block.
        float threshold = -12.0f, makeUpCeiling = 0.0f, fullMakeUp = 1.0f, cubic = 0.0f;
    };

} // namespace QEL_STEREO_LANES
