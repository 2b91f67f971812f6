#include "engine/stages/character/ToneOrderCrossfade.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using Change = ToneOrderCrossfade::Change;
    using End = ToneOrderCrossfade::End;

    /** A fade prepared as the core prepares it, idle in an order. */
    struct ToneOrder
    {
        explicit ToneOrder (bool order, double sampleRate = 44100.0)
        {
            fade.prepare ({ sampleRate, 4096, 2 });
            fade.startAt (order);
        }

        Change update (bool requested) { return fade.update (requested); }

        /** What a crossfading wet block does after its chains ran: the primary result (all 0)
            moves towards the secondary one (all 1), and the fade ends if it arrived. */
        End blend (int numSamples)
        {
            juce::AudioBuffer<float> primary (1, numSamples), secondary (1, numSamples);
            primary.clear();
            for (int i = 0; i < numSamples; ++i)
                secondary.setSample (0, i, 1.0f);

            fade.copyToScratch (juce::dsp::AudioBlock<float> (secondary));
            const auto end = fade.blend (juce::dsp::AudioBlock<float> (primary));
            weights.insert (weights.end(), primary.getReadPointer (0), primary.getReadPointer (0) + numSamples);
            return end;
        }

        bool fading() const { return fade.isFading(); }
        bool active() const { return fade.getActiveOrder(); }
        bool pending() const { return fade.getPendingOrder(); }
        const LinearSmoother& position() const { return fade.getPosition(); }

        ToneOrderCrossfade fade;
        std::vector<float> weights; // the secondary chain's share, sample by sample
    };
} // namespace

TEST (ToneOrderCrossfade, FadesOverSixHundredSixtyOneSamplesAlongTheSmoothstep)
{
    ToneOrder order (false);

    EXPECT_EQ (order.update (false), Change::none);
    EXPECT_FALSE (order.fading());

    EXPECT_EQ (order.update (true), Change::restartSecondary);
    EXPECT_TRUE (order.fading());
    EXPECT_TRUE (order.pending());
    EXPECT_FALSE (order.active());

    int blocks = 0;
    auto end = End::running;
    while (end == End::running && blocks < 100)
    {
        EXPECT_EQ (order.update (true), Change::none);
        end = order.blend (64);
        ++blocks;
    }

    EXPECT_EQ (end, End::completed);
    EXPECT_EQ (blocks, 11); // 661 steps take eleven blocks of 64
    EXPECT_TRUE (order.active());
    EXPECT_FALSE (order.fading());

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

    const auto turnedAt = order.position().getCurrentValue();
    EXPECT_NEAR (turnedAt, 220.0f / 661.0f, 1e-5f);

    EXPECT_EQ (order.update (false), Change::none);
    EXPECT_TRUE (order.fading());

    // Back and forth again before the end: towards the secondary chain, without a reset of it.
    EXPECT_EQ (order.update (true), Change::none);
    EXPECT_EQ (order.position().getTargetValue(), 1.0f);
    EXPECT_EQ (order.update (false), Change::none);
    EXPECT_EQ (order.position().getTargetValue(), 0.0f);

    // A fresh 15 ms ramp from where it stood down to 0.
    auto end = End::running;
    int samples = 0;
    while (end == End::running && samples < 5000)
    {
        order.update (false);
        end = order.blend (1);
        ++samples;
    }

    EXPECT_EQ (end, End::cancelled);
    EXPECT_EQ (samples, 661);
    EXPECT_FALSE (order.active());
    EXPECT_FALSE (order.pending());
    EXPECT_FALSE (order.fading());
    EXPECT_EQ (order.position().getCurrentValue(), 1.0f);
    EXPECT_EQ (order.weights.back(), 0.0f);
}

TEST (ToneOrderCrossfade, EveryWayOutOfAFadeLeavesItIdleInOneOrder)
{
    // Completed, cancelled, settled by the dry path or reset: the fade rests at 1 with the
    // secondary chain's order equal to the active one, so asking for the active order again
    // starts nothing.
    struct Case
    {
        const char* what;
        std::function<void (ToneOrder&)> leave;
        bool order;
    };

    const Case cases[] {
        { "completed", [] (ToneOrder& o)
          { while (o.blend (64) == End::running) o.update (true); },
          true },
        { "cancelled", [] (ToneOrder& o)
          { o.blend (100); o.update (false); while (o.blend (64) == End::running) o.update (false); },
          false },
        { "settled", [] (ToneOrder& o)
          { o.blend (100); o.fade.settle(); },
          true },
        { "reset", [] (ToneOrder& o)
          { o.blend (100); o.fade.reset(); },
          true },
    };

    for (const auto& c : cases)
    {
        ToneOrder order (false);
        ASSERT_EQ (order.update (true), Change::restartSecondary);
        c.leave (order);

        EXPECT_FALSE (order.fading()) << c.what;
        EXPECT_EQ (order.active(), c.order) << c.what;
        EXPECT_EQ (order.pending(), c.order) << c.what;
        EXPECT_EQ (order.position().getCurrentValue(), 1.0f) << c.what;
        EXPECT_FALSE (order.position().isSmoothing()) << c.what;

        EXPECT_EQ (order.update (c.order), Change::none) << c.what;
        EXPECT_FALSE (order.fading()) << c.what;
    }
}

TEST (ToneOrderCrossfade, AFadeEndsOnlyWhenItsRampHasFinished)
{
    ToneOrder order (false);
    order.update (true);

    EXPECT_EQ (order.blend (660), End::running);
    EXPECT_TRUE (order.fading());
    EXPECT_EQ (order.blend (1), End::completed);
    EXPECT_FALSE (order.fading());

    EXPECT_EQ (ToneOrderCrossfade::weight (-0.5f), 0.0f);
    EXPECT_EQ (ToneOrderCrossfade::weight (0.5f), 0.5f);
    EXPECT_EQ (ToneOrderCrossfade::weight (2.0f), 1.0f);
}
