// The stages run both channels of a stereo block together, in the two lanes of one register. Each
// lane must compute exactly what the one-channel path computes for that channel alone.
#include "engine/stages/DriftTable.h"
#include "engine/stages/Limiter.h"
#include "engine/stages/OutputFilters.h"
#include "engine/stages/TransformerStage.h"
#include "engine/stages/V3AndCrosstalk.h"
#include "tests/engine/EngineTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int length = 3000;
    // The maximum block size is the whole test length, so stages called once on the whole buffer
    // stay within it. The mono runs reuse this two-channel spec.
    const juce::dsp::ProcessSpec spec { sampleRate, length, 2 };

    // Two different signals, loud enough to drive the shapers and the limiter.
    juce::AudioBuffer<float> stereoInput()
    {
        // The channels get different signals so that a lane reading its neighbour's data would
        // show up as a mismatch. Channel 1 sums two sines whose peaks together reach the same 1.7
        // as channel 0.
        return makeSignal (2, length, [] (int c, int i)
                           { return c == 0 ? 1.7f * (float) std::sin (0.031 * i) : 1.3f * (float) std::sin (0.007 * i + 1.0) + 0.4f * (float) std::sin (0.3 * i); });
    }

    juce::AudioBuffer<float> channel (const juce::AudioBuffer<float>& buffer, int c)
    {
        juce::AudioBuffer<float> one (1, buffer.getNumSamples());
        // The copy leaves the source untouched. Because stereoInput is deterministic, each mono
        // run starts from exactly the samples the stereo run's channel started from.
        one.copyFrom (0, 0, buffer, c, 0, buffer.getNumSamples());
        return one;
    }

    void expectChannelEquals (const juce::AudioBuffer<float>& stereo, int c, const juce::AudioBuffer<float>& mono, const char* what)
    {
        // Samples are compared with exact float equality, not a tolerance, because each lane must
        // reproduce the one-channel path bit for bit. ASSERT stops at the first mismatching
        // sample.
        for (int i = 0; i < mono.getNumSamples(); ++i)
            ASSERT_EQ (stereo.getSample (c, i), mono.getSample (0, i)) << what << ", channel " << c << ", sample " << i;
    }

    /** Runs the buffer through a stage in blocks of 500 samples. */
    template <typename Process>
    void inBlocks (juce::AudioBuffer<float>& buffer, Process&& process)
    {
        // With 3000 samples this gives six full blocks of 500. jmin only matters for a length that
        // isn't a multiple of 500. The start index is passed so callers can change parameters
        // between blocks.
        for (int start = 0; start < buffer.getNumSamples(); start += 500)
            process (blockOf (buffer).getSubBlock ((size_t) start, (size_t) juce::jmin (500, buffer.getNumSamples() - start)), start);
    }
} // namespace

TEST (StereoLanes, TransformerWhileItsBlendRamps)
{
    const auto run = [] (juce::AudioBuffer<float>& buffer, bool tanh27)
    {
        TransformerStage transformer;
        transformer.prepare (spec);
        transformer.startAt (false);
        // The whole buffer goes through in one call, so the blend ramp runs inside a single block.
        transformer.process (blockOf (buffer), true, 150.0f, tanh27);
    };

    // Both shaper variants are checked, each with a fresh transformer per run.
    for (const auto tanh27 : { true, false })
    {
        auto stereo = stereoInput();
        run (stereo, tanh27);

        for (int c = 0; c < 2; ++c)
        {
            auto mono = channel (stereoInput(), c);
            run (mono, tanh27);
            expectChannelEquals (stereo, c, mono, "transformer");
        }
    }
}

TEST (StereoLanes, OutputFiltersWhileTheirCutoffsAndBlendsRamp)
{
    // The high-pass fades in while its cutoff glides up from 10 Hz, the low-pass glides down from
    // 12 kHz and, from half-way, fades out.
    const auto run = [] (juce::AudioBuffer<float>& buffer)
    {
        OutputFilters filters;
        filters.prepare (spec);
        filters.startAt (0.0f, 12000.0f);
        // The blocks starting at 0, 500 and 1000 ask for 2000 Hz, and those from 1500 ask for
        // 20001 Hz. The change in target therefore lands exactly on a block boundary.
        inBlocks (buffer, [&] (const juce::dsp::AudioBlock<float>& block, int start)
                  { filters.process (block, 900.0f, start < length / 2 ? 2000.0f : 20001.0f); });
    };

    auto stereo = stereoInput();
    run (stereo);

    for (int c = 0; c < 2; ++c)
    {
        auto mono = channel (stereoInput(), c);
        run (mono);
        expectChannelEquals (stereo, c, mono, "output filters");
    }
}

TEST (StereoLanes, LimiterAndFixedFiltersWhileTheLimiterFadesInAndItsReleaseGlides)
{
    // From OFF to AGGRO: the limiter fades in while its release glides from 150 ms to 10 ms.
    const auto run = [] (juce::AudioBuffer<float>& buffer)
    {
        Limiter limiter;
        limiter.prepare (spec);
        limiter.startAt (0);
        inBlocks (buffer, [&] (const juce::dsp::AudioBlock<float>& block, int)
                  { limiter.process (block, 2); });

        FilterPair dcBlocker;
        dcBlocker.makeFixedDesign (sampleRate, { BiquadDesign::Shape::highPass, 10.0f, 0.707f });
        // The DC blocker runs after the limiter has finished the whole buffer, in one call, so any
        // lane difference left by the limiter carries through to the comparison.
        dcBlocker.runInDoublePrecision();
        dcBlocker.process (blockOf (buffer));
        return std::pair { limiter.getGain (0), limiter.getGain (1) };
    };

    auto stereo = stereoInput();
    const auto gains = run (stereo);

    for (int c = 0; c < 2; ++c)
    {
        auto mono = channel (stereoInput(), c);
        const auto monoGains = run (mono);
        // The mono run's first gain must exactly equal the stereo run's gain for channel c.
        EXPECT_EQ (monoGains.first, c == 0 ? gains.first : gains.second);
        // In a mono run the second channel is never processed, and the test expects its gain to
        // report 1.
        EXPECT_EQ (monoGains.second, 1.0f);
        expectChannelEquals (stereo, c, mono, "limiter and DC blocker");
    }
}

TEST (StereoLanes, V3StageFollowsEachChannelsOwnRowAndPhase)
{
    for (const auto tanh27 : { true, false })
    {
        auto stereo = stereoInput();
        V3AndCrosstalk stage;
        // A default-constructed stage with no prepare call processes the whole stereo block at
        // once.
        stage.processV3 (blockOf (stereo), 5.0f, tanh27);

        // Channel by channel with the one-sample shaper.
        const auto input = stereoInput();
        // These seed the reference's per-channel drift phases. After the loops, the stage's own
        // phases must equal whatever these hold.
        std::uint32_t expectedPhases[2] { 0x10203040u, 0x55667788u };

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < length; ++i)
            {
                // Each channel reads the drift from its own table row with its own phase step, one
                // sample at a time.
                const auto drift = readDriftTable (expectedPhases[c], V3AndCrosstalk::phaseStep (c), driftTable.rows[V3AndCrosstalk::tableRow (c)]);
                // The reference applies the one-sample shaper with the drift-dependent arguments
                // the stage is expected to use.
                const auto expected = v3Saturate (input.getSample (c, i), 1.012f + 0.006f * drift, 0.0016f * drift, 0.07f, tanh27);
                ASSERT_EQ (stereo.getSample (c, i), expected) << "channel " << c << ", sample " << i;
            }
        }

        EXPECT_EQ (stage.getDriftPhase (0), expectedPhases[0]);
        EXPECT_EQ (stage.getDriftPhase (1), expectedPhases[1]);
    }
}
