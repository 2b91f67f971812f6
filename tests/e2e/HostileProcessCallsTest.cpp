// Set-ups and process calls that VST3 forbids or that carry values a host cannot mean, made
// through the component's audio processor directly: the plug-in neither crashes nor mutes.
#include "tests/e2e/direct/DirectHost.h"
#include "tests/e2e/direct/ParameterChanges.h"
#include "tests/e2e/direct/StateDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
    using namespace Steinberg;
    using qel::test::direct::DirectHost;
    using qel::test::direct::HostedPlugin;
    using qel::test::direct::ParameterChanges;
    using qel::test::direct::ProcessBuffers;
    using qel::test::direct::StateDocument;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** A stereo block of a 220 Hz and a 3.1 kHz tone, the block-th of a continuous signal. */
    void fill (ProcessBuffers& buffers, int block)
    {
        for (int c = 0; c < buffers.getNumChannels(); ++c)
            for (int i = 0; i < buffers.getNumSamples(); ++i)
            {
                const auto t = (double) (block * buffers.getNumSamples() + i) / sampleRate;
                buffers.input (c)[(size_t) i] = (float) (0.3 * std::sin (juce::MathConstants<double>::twoPi * 220.0 * t + c)
                                                         + 0.1 * std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t));
            }
    }

    /** The tape's drift comes from a random source of each instance's own: with the tape off,
        two instances given the same blocks give the same output. */
    void turnTheTapeOff (HostedPlugin& plugin)
    {
        plugin.controller().setParamNormalized (plugin.parameterId ("TAPE"), 0.0);
    }

    /** The output of blocks of the signal, one after the other. */
    std::vector<float> render (HostedPlugin& plugin, int numBlocks)
    {
        ProcessBuffers buffers (2, blockSize);
        std::vector<float> output;

        for (int block = 0; block < numBlocks; ++block)
        {
            fill (buffers, block);
            EXPECT_EQ (plugin.process (buffers), kResultOk);

            for (int c = 0; c < 2; ++c)
                output.insert (output.end(), buffers.output (c).begin(), buffers.output (c).end());
        }

        return output;
    }

    /** Empty when both renders are the same sample for sample, else where they part. */
    std::string whereTheyDiffer (const std::vector<float>& given, const std::vector<float>& expected)
    {
        if (given.size() != expected.size())
            return "lengths " + std::to_string (given.size()) + " and " + std::to_string (expected.size());

        const auto difference = std::mismatch (given.begin(), given.end(), expected.begin());

        if (difference.first == given.end())
            return {};

        return "sample " + std::to_string (difference.first - given.begin()) + ": " + std::to_string (*difference.first)
             + " instead of " + std::to_string (*difference.second);
    }

    bool isSilent (const std::vector<float>& samples)
    {
        return std::all_of (samples.begin(), samples.end(), [] (float s)
                            { return s == 0.0f; });
    }

    /** True when a valid block comes out of the instance with sound in it. */
    bool processesAValidBlock (HostedPlugin& plugin)
    {
        ProcessBuffers buffers (2, blockSize);
        fill (buffers, 0);
        return plugin.process (buffers) == kResultOk && ! isSilent (buffers.output (0)) && ! isSilent (buffers.output (1));
    }
} // namespace

TEST_F (DirectHost, AMaximumBlockSizeBelowOneIsTakenAsUnknownAndTheAudioRuns)
{
    auto reference = instantiate();
    ASSERT_NE (reference, nullptr);
    turnTheTapeOff (*reference);
    ASSERT_EQ (reference->setupProcessing (sampleRate, blockSize), kResultOk);
    ASSERT_EQ (reference->startProcessing(), kResultOk);
    const auto expected = render (*reference, 24);
    ASSERT_FALSE (isSilent (expected));

    for (const Steinberg::int32 maximum : { 0, -1, INT_MIN })
    {
        SCOPED_TRACE ("maximum block size " + juce::String (maximum));
        auto plugin = instantiate();
        ASSERT_NE (plugin, nullptr);
        turnTheTapeOff (*plugin);
        plugin->setupProcessing (sampleRate, maximum);
        ASSERT_EQ (plugin->startProcessing(), kResultOk);

        EXPECT_EQ (whereTheyDiffer (render (*plugin, 24), expected), "");
    }
}

namespace
{
    /** Holds the process's address space to what it maps now and a margin, so that an
        allocation larger than the margin fails as it does on a machine with less memory than
        it asks for; the limit before is restored at the end of the scope. */
    class AddressSpaceLimit
    {
    public:
        explicit AddressSpaceLimit (rlim_t margin)
        {
            getrlimit (RLIMIT_AS, &previous);
            auto limited = previous;
            limited.rlim_cur = std::min (previous.rlim_max, mappedBytes() + margin);
            setrlimit (RLIMIT_AS, &limited);
        }

        ~AddressSpaceLimit() { setrlimit (RLIMIT_AS, &previous); }

    private:
        static rlim_t mappedBytes()
        {
            std::ifstream statm ("/proc/self/statm");
            rlim_t pages = 0;
            statm >> pages;
            return pages * (rlim_t) sysconf (_SC_PAGESIZE);
        }

        rlimit previous {};
    };
} // namespace

TEST_F (DirectHost, ASetUpForTheLargestBlockSizeNeitherThrowsNorSpoilsTheNextOne)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);

    // Buffers of INT_MAX samples take 8 GB a channel, more than this process is given here.
    {
        const AddressSpaceLimit limit ((rlim_t) 2 << 30);
        EXPECT_NO_THROW (plugin->setupProcessing (sampleRate, INT_MAX));
    }

    EXPECT_EQ (plugin->setupProcessing (sampleRate, blockSize), kResultOk);
    ASSERT_EQ (plugin->startProcessing(), kResultOk);
    EXPECT_TRUE (processesAValidBlock (*plugin));
}

TEST_F (DirectHost, ProcessCallsWithoutBusArraysOrWithNegativeCountsAreRefusedWithoutACrash)
{
    struct Case
    {
        const char* name;
        bool inputArray, outputArray;
        Steinberg::int32 numSamples;
    };

    const Case cases[] {
        { "no input bus array with one input bus", false, true, blockSize },
        { "no output bus array with one output bus", true, false, blockSize },
        { "neither bus array", false, false, blockSize },
        { "a count of -1", true, true, -1 },
        { "the most negative count", true, true, INT_MIN },
        { "no input bus array and a negative count", false, true, -blockSize },
    };

    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->setupProcessing (sampleRate, blockSize), kResultOk);
    ASSERT_EQ (plugin->startProcessing(), kResultOk);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ProcessBuffers buffers (2, blockSize);
        fill (buffers, 0);
        auto& data = buffers.processData();

        for (auto* channel : { data.outputs->channelBuffers32[0], data.outputs->channelBuffers32[1] })
            std::fill (channel, channel + blockSize, 0.5f);

        if (! c.inputArray)
            data.inputs = nullptr;

        if (! c.outputArray)
            data.outputs = nullptr;

        data.numSamples = c.numSamples;
        plugin->processor().process (data);

        // Outputs the call hands over with a length are silence; a call without one leaves them.
        if (c.outputArray && c.numSamples > 0)
        {
            for (int ch = 0; ch < 2; ++ch)
                EXPECT_TRUE (isSilent (buffers.output (ch))) << "output channel " << ch;
        }

        EXPECT_TRUE (processesAValidBlock (*plugin));
    }
}

// What VST3 allows stays allowed: a call with no audio and no buses flushes parameter changes.
TEST_F (DirectHost, AParameterFlushWithoutAudioOrBusesIsStillTaken)
{
    auto plugin = instantiate();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->setupProcessing (sampleRate, blockSize), kResultOk);
    ASSERT_EQ (plugin->startProcessing(), kResultOk);

    auto changes = ParameterChanges::create();
    changes->add (plugin->parameterId ("Tone"), 0.9);
    Vst::ProcessData flush;
    flush.processMode = Vst::kRealtime;
    flush.symbolicSampleSize = Vst::kSample32;
    flush.inputParameterChanges = changes;

    EXPECT_EQ (plugin->processor().process (flush), kResultOk);
    EXPECT_EQ (StateDocument::liveValues (plugin->getState()).at ("toneTilt"), 90.0);
    EXPECT_TRUE (processesAValidBlock (*plugin));
}
