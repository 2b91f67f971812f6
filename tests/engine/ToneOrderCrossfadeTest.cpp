#include "engine/ToneOrderCrossfade.h"

#include <gtest/gtest.h>

namespace
{
    /** The four tone-order members of the processor, prepared as preparation leaves them. */
    struct ToneOrder
    {
        explicit ToneOrder (bool order, double sampleRate = 44100.0)
            : active (order)
            , pending (order)
        {
            crossfade.reset (sampleRate, 0.015f);
            crossfade.setCurrentAndTargetValue (1.0f);
        }

        ToneOrderChange update (bool requested) { return advanceToneOrder (requested, fading, active, pending, crossfade); }

        /** What a wet block does after its chains ran: blend, then end the fade if it arrived. */
        ToneOrderFadeEnd blend (int numSamples)
        {
            juce::AudioBuffer<float> primary (1, numSamples), secondary (1, numSamples);
            primary.clear();
            for (int i = 0; i < numSamples; ++i)
                secondary.setSample (0, i, 1.0f);

            blendToneOrderCrossfade (primary, secondary, crossfade, numSamples, 1);
            weights.insert (weights.end(), primary.getReadPointer (0), primary.getReadPointer (0) + numSamples);

            const auto end = toneOrderFadeEnd (crossfade);

            if (end == ToneOrderFadeEnd::completed)
                active = pending;
            if (end == ToneOrderFadeEnd::cancelled)
                pending = active;
            if (end != ToneOrderFadeEnd::running)
            {
                fading = false;
                crossfade.setCurrentAndTargetValue (1.0f);
            }

            return end;
        }

        bool fading = false, active, pending;
        juce::SmoothedValue<float> crossfade;
        std::vector<float> weights; // the secondary chain's share, sample by sample
    };
} // namespace

TEST (ToneOrderCrossfade, FadesOverSixHundredSixtyOneSamplesAlongTheSmoothstep)
{
    ToneOrder order (false);

    EXPECT_EQ (order.update (false), ToneOrderChange::none);
    EXPECT_FALSE (order.fading);

    EXPECT_EQ (order.update (true), ToneOrderChange::restartSecondary);
    EXPECT_TRUE (order.fading);
    EXPECT_TRUE (order.pending);
    EXPECT_FALSE (order.active);

    int blocks = 0;
    auto end = ToneOrderFadeEnd::running;
    while (end == ToneOrderFadeEnd::running && blocks < 100)
    {
        EXPECT_EQ (order.update (true), ToneOrderChange::none);
        end = order.blend (64);
        ++blocks;
    }

    EXPECT_EQ (end, ToneOrderFadeEnd::completed);
    EXPECT_EQ (blocks, 11); // 661 steps take eleven blocks of 64
    EXPECT_TRUE (order.active);
    EXPECT_FALSE (order.fading);

    for (int i = 0; i < 661; ++i)
    {
        const auto s = (float) (i + 1) / 661.0f;
        EXPECT_NEAR (order.weights[(size_t) i], s * s * (3.0f - 2.0f * s), 1e-5f) << i;
    }

    for (size_t i = 661; i < order.weights.size(); ++i)
        EXPECT_EQ (order.weights[i], 1.0f);

    // At 48 kHz the same 15 ms are 719 steps.
    juce::SmoothedValue<float> at48k;
    at48k.reset (48000.0, 0.015f);
    at48k.setCurrentAndTargetValue (0.0f);
    at48k.setTargetValue (1.0f);
    int steps = 0;
    while (at48k.isSmoothing())
    {
        at48k.getNextValue();
        ++steps;
    }
    EXPECT_EQ (steps, 719);
}

TEST (ToneOrderCrossfade, ARequestBackTurnsTheFadeAroundAndCancelsIt)
{
    ToneOrder order (false);
    order.update (true);
    order.blend (220); // 5 ms in

    const auto turnedAt = order.crossfade.getCurrentValue();
    EXPECT_NEAR (turnedAt, 220.0f / 661.0f, 1e-5f);

    EXPECT_EQ (order.update (false), ToneOrderChange::none);
    EXPECT_TRUE (order.fading);

    // Back and forth again before the end: towards the secondary chain, without a reset of it.
    EXPECT_EQ (order.update (true), ToneOrderChange::none);
    EXPECT_EQ (order.crossfade.getTargetValue(), 1.0f);
    EXPECT_EQ (order.update (false), ToneOrderChange::none);
    EXPECT_EQ (order.crossfade.getTargetValue(), 0.0f);

    // A fresh 15 ms ramp from where it stood down to 0.
    auto end = ToneOrderFadeEnd::running;
    int samples = 0;
    while (end == ToneOrderFadeEnd::running && samples < 5000)
    {
        order.update (false);
        end = order.blend (1);
        ++samples;
    }

    EXPECT_EQ (end, ToneOrderFadeEnd::cancelled);
    EXPECT_EQ (samples, 661);
    EXPECT_FALSE (order.active);
    EXPECT_FALSE (order.pending);
    EXPECT_FALSE (order.fading);
    EXPECT_EQ (order.crossfade.getCurrentValue(), 1.0f);
    EXPECT_EQ (order.weights.back(), 0.0f);
}

TEST (ToneOrderCrossfade, AnIdleMismatchSettlesWithoutAFade)
{
    // After the dry path took an order at once the pending order may differ from the active one
    // only transiently; with the request at the active order the machine settles.
    ToneOrder order (true);
    order.pending = false;
    order.crossfade.setCurrentAndTargetValue (0.3f);

    EXPECT_EQ (order.update (true), ToneOrderChange::none);
    EXPECT_TRUE (order.pending);
    EXPECT_FALSE (order.fading);
    EXPECT_EQ (order.crossfade.getCurrentValue(), 1.0f);
    EXPECT_FALSE (order.crossfade.isSmoothing());
}

TEST (ToneOrderCrossfade, AFadeEndsOnlyWhenItsRampHasFinished)
{
    juce::SmoothedValue<float> crossfade;
    crossfade.reset (44100.0, 0.015f);

    crossfade.setCurrentAndTargetValue (0.5f);
    EXPECT_EQ (toneOrderFadeEnd (crossfade), ToneOrderFadeEnd::running);

    crossfade.setCurrentAndTargetValue (0.0f);
    crossfade.setTargetValue (1.0f);
    crossfade.skip (660);
    EXPECT_EQ (toneOrderFadeEnd (crossfade), ToneOrderFadeEnd::running);
    crossfade.skip (1);
    EXPECT_EQ (toneOrderFadeEnd (crossfade), ToneOrderFadeEnd::completed);

    crossfade.setCurrentAndTargetValue (0.0f);
    EXPECT_EQ (toneOrderFadeEnd (crossfade), ToneOrderFadeEnd::cancelled);

    EXPECT_EQ (toneOrderWeight (-0.5f), 0.0f);
    EXPECT_EQ (toneOrderWeight (0.5f), 0.5f);
    EXPECT_EQ (toneOrderWeight (2.0f), 1.0f);
}
