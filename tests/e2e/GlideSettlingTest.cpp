// A control change that glides, made through the process call's parameter changes and processed
// in the host's blocks: once the glide is over, the sound no longer depends on how the host cut
// the blocks.
#include "tests/e2e/direct/DirectHost.h"
#include "tests/e2e/direct/ParameterChanges.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    using namespace Steinberg;
    using qel::test::direct::DirectHost;
    using qel::test::direct::HostedPlugin;
    using qel::test::direct::ParameterChanges;
    using qel::test::direct::ProcessBuffers;

    constexpr double sampleRate = 48000.0;
    constexpr int preparedBlockSize = 512;
    constexpr int numSamples = 94 * preparedBlockSize; // a second; the glides take 90 ms
    constexpr int comparedSamples = 4800;              // the last 100 ms

    struct Setting
    {
        const char* parameter;
        double normalisedValue;
    };

    float signalAt (int channel, int i)
    {
        const auto t = (double) i / sampleRate;
        return (float) (0.4 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t + channel)
                        + 0.15 * std::sin (juce::MathConstants<double>::twoPi * 2300.0 * t));
    }

    /** The signal through a fresh instance in blocks of blockLength samples; the changes come in
        the first block's parameter changes. */
    std::vector<std::vector<float>> render (HostedPlugin& plugin, const std::vector<Setting>& changes, int blockLength)
    {
        auto inputChanges = ParameterChanges::create();

        for (const auto& change : changes)
            inputChanges->add (plugin.parameterId (change.parameter), change.normalisedValue);

        std::vector<std::vector<float>> output (2, std::vector<float> ((size_t) numSamples));
        ProcessBuffers buffers (2, blockLength);

        for (int start = 0; start < numSamples; start += blockLength)
        {
            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < blockLength; ++i)
                    buffers.input (c)[(size_t) i] = signalAt (c, start + i);

            EXPECT_EQ (plugin.process (buffers, start == 0 ? inputChanges.get() : nullptr), kResultOk);

            for (int c = 0; c < 2; ++c)
                std::copy (buffers.output (c).begin(), buffers.output (c).end(), output[(size_t) c].begin() + start);
        }

        return output;
    }
} // namespace

TEST_F (DirectHost, AGlideProcessedInSingleSampleBlocksSettlesToTheSoundOfFullBlocks)
{
    struct Case
    {
        const char* name;
        std::vector<Setting> changes;
    };

    // Each glide ends where the sets differ most from where a once-per-block rebuild may leave
    // them: the tone's shelves at full cut or boost, the tube's peaks at full drive. The tape is
    // left off: its stage draws its bias drift once per block, so with the tape running, blocks
    // of one sample and of 512 differ by the drift alone (-90 to -100 dBFS here), whatever the
    // sets; the engine's tests hold the tape's sets to those of full blocks with a seeded drift.
    const Case cases[] {
        { "TONE to its darkest", { { "Tone", 0.0 } } },
        { "TONE to its brightest", { { "Tone", 1.0 } } },
        { "TUBE to its most", { { "TUBE", 1.0 } } },
        { "TONE and TUBE together", { { "Tone", 0.2 }, { "TUBE", 0.45 } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        std::vector<std::vector<float>> outputs[2];
        const int blockLengths[] { preparedBlockSize, 1 };

        for (int r = 0; r < 2; ++r)
        {
            auto plugin = instantiate();
            ASSERT_NE (plugin, nullptr);
            plugin->controller().setParamNormalized (plugin->parameterId ("TAPE"), 0.0);
            plugin->controller().setParamNormalized (plugin->parameterId ("TUBE"), 0.0);
            plugin->controller().setParamNormalized (plugin->parameterId ("Tone"), 0.5);
            ASSERT_EQ (plugin->setupProcessing (sampleRate, preparedBlockSize), kResultOk);
            ASSERT_EQ (plugin->startProcessing(), kResultOk);
            outputs[r] = render (*plugin, c.changes, blockLengths[r]);
        }

        double largestDifference = 0.0;

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = numSamples - comparedSamples; i < numSamples; ++i)
                largestDifference = std::max (largestDifference, (double) std::abs (outputs[0][ch][i] - outputs[1][ch][i]));

        EXPECT_LE (juce::Decibels::gainToDecibels (largestDifference, -300.0), -120.0) << "dBFS";
    }
}
