// The stages run both channels of a stereo block together, in the two lanes of one register. Each
// lane must compute exactly what the one-channel path computes for that channel alone.
#include "engine/DriftTable.h"
#include "engine/Limiter.h"
#include "engine/OutputStages.h"
#include "engine/TransformerStage.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    // The ramps below are reset at this rate too, so 0.01 seconds is 480 steps.
    constexpr double sampleRate = 48000.0;
    // 3000 samples, which is six 500-sample parts in the output-filter test.
    constexpr int length = 3000;

    // Returns a smoother that starts at from and heads for to. Each call builds a fresh one, so
    // the stereo run and each mono run start from the same ramp state.
    juce::SmoothedValue<float> ramp (float from, float to, double seconds)
    {
        juce::SmoothedValue<float> smoother;
        smoother.reset (sampleRate, seconds);
        smoother.setCurrentAndTargetValue (from);
        smoother.setTargetValue (to);
        return smoother;
    }

    // Two different signals, loud enough to drive the shapers and the limiter.
    juce::AudioBuffer<float> stereoInput()
    {
        // The channels differ, so a lane that reads or writes the other channel's data would show
        // up as a mismatch.
        return makeSignal (2, length, [] (int c, int i)
                           { return c == 0 ? 1.7f * (float) std::sin (0.031 * i) : 1.3f * (float) std::sin (0.007 * i + 1.0) + 0.4f * (float) std::sin (0.3 * i); });
    }

    // Copies one channel into a new one-channel buffer, so the mono run gets exactly that
    // channel's input.
    juce::AudioBuffer<float> channel (const juce::AudioBuffer<float>& buffer, int c)
    {
        juce::AudioBuffer<float> one (1, buffer.getNumSamples());
        one.copyFrom (0, 0, buffer, c, 0, buffer.getNumSamples());
        return one;
    }

    // Compares floats for exact equality, not within a tolerance, and stops this channel at its
    // first mismatching sample.
    void expectChannelEquals (const juce::AudioBuffer<float>& stereo, int c, const juce::AudioBuffer<float>& mono, const char* what)
    {
        for (int i = 0; i < mono.getNumSamples(); ++i)
            ASSERT_EQ (stereo.getSample (c, i), mono.getSample (0, i)) << what << ", channel " << c << ", sample " << i;
    }

    // Both filters share one coefficient set, but each keeps its own state.
    FilterPair pairOf (const juce::dsp::IIR::Coefficients<float>::Ptr& set)
    {
        FilterPair pair;
        pair[0].coefficients = pair[1].coefficients = set;
        return pair;
    }
} // namespace

TEST (StereoLanes, Transformer)
{
    const auto set = juce::dsp::IIR::Coefficients<float>::makePeakFilter (sampleRate, 90.0f, 0.5f, std::pow (10.0f, 0.075f));

    // Both settings of the tanh27 flag must agree lane by lane.
    for (const auto tanh27 : { true, false })
    {
        auto stereo = stereoInput();
        auto pair = pairOf (set);
        auto on = ramp (0.2f, 1.0f, 0.01);
        processTransformer (stereo, length, 2, on, pair, 150.0f, tanh27);

        for (int c = 0; c < 2; ++c)
        {
            // Fresh input, filters and ramp, so the mono path starts from the state the stereo
            // lane started from.
            auto mono = channel (stereoInput(), c);
            auto single = pairOf (set);
            auto monoOn = ramp (0.2f, 1.0f, 0.01);
            processTransformer (mono, length, 1, monoOn, single, 150.0f, tanh27);
            expectChannelEquals (stereo, c, mono, "transformer");
        }
    }
}

TEST (StereoLanes, OutputFiltersWhileTheirCutoffsAndBlendsRamp)
{
    const juce::dsp::ProcessSpec spec { sampleRate, 512, 2 };

    // Each run builds new filters and ramps, so runs do not share state. The arrays always hold
    // two filters, even when the run is mono.
    const auto run = [&] (juce::AudioBuffer<float>& buffer, int numChannels)
    {
        TptFilter highPass[2], lowPass[2];

        for (int c = 0; c < 2; ++c)
        {
            highPass[c].setType (TptFilter::Type::highpass);
            lowPass[c].setType (TptFilter::Type::lowpass);

            for (auto* f : { &highPass[c], &lowPass[c] })
            {
                f->setResonance (0.707f);
                f->prepare (spec);
            }
        }

        auto hpHz = ramp (30.0f, 900.0f, 0.04);
        auto lpHz = ramp (12000.0f, 2000.0f, 0.025);
        auto hpOn = ramp (0.0f, 1.0f, 0.04);
        auto lpOn = ramp (1.0f, 0.3f, 0.03);
        // Both start at -1, a value none of the cutoff ramps takes.
        float lastHp = -1.0f, lastLp = -1.0f;

        // A 0.04-second ramp is 1920 samples, so the cutoffs and blends keep moving across several
        // 500-sample part boundaries.
        for (int start = 0; start < length; start += 500)
        {
            // This buffer refers to the samples of buffer from start onward, so each part is
            // processed in place.
            juce::AudioBuffer<float> part (buffer.getArrayOfWritePointers(), numChannels, start, 500);
            processOutputFilters (part, 500, numChannels, (float) sampleRate, { highPass, lowPass, hpHz, lpHz, hpOn, lpOn, lastHp, lastLp });
        }
    };

    auto stereo = stereoInput();
    run (stereo, 2);

    for (int c = 0; c < 2; ++c)
    {
        auto mono = channel (stereoInput(), c);
        run (mono, 1);
        expectChannelEquals (stereo, c, mono, "output filters");
    }
}

TEST (StereoLanes, LimiterAndFixedFilters)
{
    // Each call returns a new ramp between the two release coefficients, so the stereo and mono
    // runs begin alike.
    const auto release = []
    { return ramp (Limiter::releaseCoefficient (1, 48000.0f), Limiter::releaseCoefficient (2, 48000.0f), 0.023); };

    auto stereo = stereoInput();
    // The channels start at different gains; after processing, this array holds each lane's final
    // gain.
    float gains[2] { 1.0f, 0.8f };
    auto on = ramp (0.0f, 1.0f, 0.023);
    auto r = release();
    processLimiter (stereo, length, true, gains, on, r);

    const auto dcBlock = juce::dsp::IIR::Coefficients<float>::makeHighPass (sampleRate, 10.0f, 0.707f);
    auto dcPair = pairOf (dcBlock);
    // The DC blocker runs after the limiter; the mono check below keeps the same order.
    processFilterPairBlock (dcPair, stereo, length, 2);

    const float startGains[2] { 1.0f, 0.8f };

    for (int c = 0; c < 2; ++c)
    {
        auto mono = channel (stereoInput(), c);
        float monoGains[2] { startGains[c], 1.0f };
        auto monoOn = ramp (0.0f, 1.0f, 0.023);
        auto monoRelease = release();
        processLimiter (mono, length, false, monoGains, monoOn, monoRelease);
        EXPECT_EQ (monoGains[0], gains[c]);

        auto single = pairOf (dcBlock);
        processFilterPairBlock (single, mono, length, 1);
        expectChannelEquals (stereo, c, mono, "limiter and DC blocker");
    }
}

TEST (StereoLanes, V3StageFollowsEachChannelsOwnRowAndPhase)
{
    for (const auto tanh27 : { true, false })
    {
        auto stereo = stereoInput();
        // Two different phases, so a lane that used the other channel's phase would not match.
        std::uint32_t phases[2] { 0x10203040u, 0x55667788u };
        processV3Stage (stereo, length, 2, phases, 5.0f, tanh27);

        // Channel by channel with the one-sample shaper.
        const auto input = stereoInput();
        std::uint32_t expectedPhases[2] { 0x10203040u, 0x55667788u };

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < length; ++i)
            {
                // Each channel reads with its own phase step and its own table row, both chosen by
                // the channel index.
                const auto drift = readDriftTable (expectedPhases[c], V3Stage::phaseStep (c), driftTable.rows[V3Stage::tableRow (c)]);
                const auto expected = v3Saturate (input.getSample (c, i), 1.012f + 0.006f * drift, 0.0016f * drift, 0.07f, tanh27);
                ASSERT_EQ (stereo.getSample (c, i), expected) << "channel " << c << ", sample " << i;
            }
        }

        // After all 3000 samples, the stage must leave each phase where the per-sample reference
        // left it.
        EXPECT_EQ (phases[0], expectedPhases[0]);
        EXPECT_EQ (phases[1], expectedPhases[1]);
    }
}
