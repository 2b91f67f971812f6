#pragma once

#include "engine/CharacterChain.h"
#include "engine/CharacterCore.h"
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
        : chain (chainToUse), k (coefficientsToUse), fs (sampleRate), tanh27 (useTanh27), numChannels (numChannelsToUse)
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
            const auto p = std::clamp ((reduction - 1.0f) / 5.0f, 0.0f, 1.0f);
            coefficient = k.detectorReleaseFast + p * p * (3.0f - 2.0f * p) * (k.detectorReleaseSlow - k.detectorReleaseFast);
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
        auto x1 = x;

        if (gate > 1.0e-4f)
        {
            const auto m = x * compression.gain;
            x1 = x + 0.5f * gate * (m - compression.cubic * m * m * m - x);
        }

        const auto t = emphasis.processSample (x1);
        const auto t2 = select (abs (t) > 0.25f, t - 0.006f * t * t * t, t);

        // The bias drift and the softer negative half make the saturation asymmetric.
        const auto d = drive * t2 + driftBias;
        const auto v = saturate (select (d > 0.0f, d, 0.8f * d), tanh27);

        const auto w = highPass.processSample (v);
        const auto sat = highBlend * (w - 0.04f * w * w * w) + highKeep * w + (v - w);

        const auto magnitude = abs (sat);
        envelope = envelope + (magnitude - envelope) * select (magnitude > envelope, envelopeAttackStep, envelopeReleaseStep);

        const auto loss = select (envelope > 0.3f, clamp (0.3f * (envelope - 0.3f) * lossDepth, 0.0f, 0.08f), 0.0f);

        auto p = (plainShare * t + saturatedShare * sat) * level;
        p = deEmphasis.processSample (p);
        p = shelf4k.processSample (p);
        p = peak752.processSample (p);
        p = shelf10k.processSample (p);
        p = peak5k5.processSample (p);
        p = lowPeak.processSample (p);

        const auto h = headBump.processSample (p);
        const auto r = p + amount * (h - p);

        // A loss of 0 gives the coefficient at rest, computed once per block.
        const auto coefficient = (loss > 0.0f).any() ? lossCoefficient (loss) : lossCoefficientAtRest;
        lossLowPass = lossLowPass + coefficient * (r - lossLowPass);

        const auto y = (1.0f - loss) * r + loss * lossLowPass;
        return x1 + gate * (y - x1);
    }

    /** A run of frames (at most characterRunLength) with the amount at rest, the detector's
        gates and gains already worked out. The same arithmetic as processSample, frame by frame,
        but stage by stage over the run: each loop carries only one or two short recursions, so
        the processor overlaps the frames instead of waiting for the long chain of one frame. */
    template <bool stereo>
    void processRun (float* left, float* right, int length, const float* gates, const float* gains) noexcept
    {
        jassert (length <= characterRunLength);
        StereoFloat input[characterRunLength], t[characterRunLength], v[characterRunLength];
        StereoFloat p[characterRunLength], loss[characterRunLength];

        for (int i = 0; i < length; ++i)
        {
            auto x = loadStereoFrame<stereo> (left, right, i);

            if (gates[i] > 1.0e-4f)
            {
                const auto m = x * gains[i];
                x = x + 0.5f * gates[i] * (m - cubic * m * m * m - x);
            }

            input[i] = x;
            t[i] = emphasis.processSample (x);
            const auto t2 = select (abs (t[i]) > 0.25f, t[i] - 0.006f * t[i] * t[i] * t[i], t[i]);
            const auto d = drive * t2 + driftBias;
            v[i] = saturate (select (d > 0.0f, d, 0.8f * d), tanh27);
        }

        for (int i = 0; i < length; ++i)
        {
            const auto w = highPass.processSample (v[i]);
            const auto sat = highBlend * (w - 0.04f * w * w * w) + highKeep * w + (v[i] - w);

            const auto magnitude = abs (sat);
            envelope = envelope + (magnitude - envelope) * select (magnitude > envelope, envelopeAttackStep, envelopeReleaseStep);
            loss[i] = select (envelope > 0.3f, clamp (0.3f * (envelope - 0.3f) * lossDepth, 0.0f, 0.08f), 0.0f);
            p[i] = (plainShare * t[i] + saturatedShare * sat) * level;
        }

        for (int i = 0; i < length; ++i)
        {
            auto x = p[i];
            x = deEmphasis.processSample (x);
            x = shelf4k.processSample (x);
            x = peak752.processSample (x);
            x = shelf10k.processSample (x);
            x = peak5k5.processSample (x);
            x = lowPeak.processSample (x);

            const auto h = headBump.processSample (x);
            p[i] = x + amount * (h - x);
        }

        for (int i = 0; i < length; ++i)
        {
            const auto r = p[i];
            const auto coefficient = (loss[i] > 0.0f).any() ? lossCoefficient (loss[i]) : lossCoefficientAtRest;
            lossLowPass = lossLowPass + coefficient * (r - lossLowPass);

            const auto y = (1.0f - loss[i]) * r + loss[i] * lossLowPass;
            storeStereoFrame<stereo> (input[i] + gates[i] * (y - input[i]), left, right, i);
        }
    }

private:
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
