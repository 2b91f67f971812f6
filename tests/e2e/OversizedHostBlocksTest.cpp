// A host that hands the bundle blocks longer than the maximum it prepared it for, as some hosts
// do although VST3 forbids it. The AddressSanitizer build runs these tests on its own bundle.
#include "tests/e2e/Vst3Host.h"

#include <juce_audio_processors/juce_audio_processors.h>

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

namespace
{
    constexpr int preparedBlockSize = 512;

    // The host's blocks: one sample over the prepared size, twice it, and 128 times it.
    const std::vector<int> hostBlocks { 513, 1024, 65536 };

    struct Setting
    {
        const char* parameter;
        float normalisedValue;
    };

    struct Settings
    {
        const char* name;
        std::vector<Setting> atStart;
        std::vector<Setting> beforeTheLastBlock; // automation whose ramps run across the slices
        float tolerance = 0.0f;                  // 0: bit for bit
    };

    // Every stage runs: input and output gain, the transformer (on by default), the tilted tone
    // after the tube, the tube, both output filters, the AGGRO limiter and a partly dry mix.
    const std::vector<Setting> everyStageButTheTape {
        { "Input", 0.7f },
        { "Output", 0.45f },
        { "Output HPF", 0.3f },
        { "Output LPF", 0.6f },
        { "Global Mix", 0.7f },
        { "Limiter Mode", 1.0f },
        { "Tone Post Tube/Tape", 1.0f },
        { "Tone", 0.3f },
        { "TUBE", 0.8f }
    };

    const std::vector<Setting> automation { { "Tone", 0.75f }, { "TUBE", 0.4f }, { "Output", 0.55f } };

    std::vector<Setting> withTheTape (std::vector<Setting> settings)
    {
        settings.push_back ({ "TAPE", 0.7f });
        return settings;
    }

    void apply (juce::AudioPluginInstance& instance, const std::vector<Setting>& settings)
    {
        for (const auto& setting : settings)
        {
            auto* parameter = [&]() -> juce::AudioProcessorParameter*
            {
                for (auto* p : instance.getParameters())
                    if (p->getName (100) == setting.parameter)
                        return p;

                return nullptr;
            }();

            ASSERT_NE (parameter, nullptr) << setting.parameter;
            parameter->setValueNotifyingHost (setting.normalisedValue);
        }

        qel::test::pumpMessagesFor (20);
    }

    /** A stereo signal loud enough, with the input gain, to drive the saturation and the limiter. */
    std::vector<std::vector<float>> testSignal (int numSamples)
    {
        std::vector<std::vector<float>> signal (2, std::vector<float> ((size_t) numSamples));
        juce::Random noise (7);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto t = (double) i / 48000.0;
            const auto swell = 0.6 + 0.4 * std::sin (juce::MathConstants<double>::twoPi * 1.5 * t);
            signal[0][(size_t) i] = (float) (swell * (0.5 * std::sin (juce::MathConstants<double>::twoPi * 110.0 * t) + 0.2 * std::sin (juce::MathConstants<double>::twoPi * 3100.0 * t)));
            signal[1][(size_t) i] = (float) (swell * 0.45 * std::sin (juce::MathConstants<double>::twoPi * 165.0 * t + 1.0)) + 0.1f * (noise.nextFloat() - 0.5f);
        }

        return signal;
    }

    /** Renders the signal through the instance, prepared for preparedBlockSize, in the host's
        blocks, each handed over in calls of at most largestCall samples. Every call gets channels
        of exactly its length from the heap, so that a write past its end is caught by
        AddressSanitizer. */
    std::vector<std::vector<float>> render (juce::AudioPluginInstance& instance, const Settings& settings, int largestCall)
    {
        apply (instance, settings.atStart);
        instance.prepareToPlay (48000.0, preparedBlockSize);

        auto signal = testSignal (std::accumulate (hostBlocks.begin(), hostBlocks.end(), 0));
        juce::MidiBuffer midi;
        size_t position = 0;

        for (size_t block = 0; block < hostBlocks.size(); ++block)
        {
            if (block + 1 == hostBlocks.size())
                apply (instance, settings.beforeTheLastBlock);

            for (int done = 0; done < hostBlocks[block];)
            {
                const auto length = (size_t) std::min (largestCall, hostBlocks[block] - done);
                std::vector<std::vector<float>> call;
                std::vector<float*> channels;

                for (auto& channel : signal)
                    call.emplace_back (channel.begin() + (std::ptrdiff_t) position, channel.begin() + (std::ptrdiff_t) (position + length));

                for (auto& channel : call)
                    channels.push_back (channel.data());

                juce::AudioBuffer<float> buffer (channels.data(), 2, (int) length);
                instance.processBlock (buffer, midi);

                for (size_t c = 0; c < 2; ++c)
                    std::copy (call[c].begin(), call[c].end(), signal[c].begin() + (std::ptrdiff_t) position);

                position += length;
                done += (int) length;
            }
        }

        instance.releaseResources();
        return signal;
    }

    class OversizedHostBlocks : public qel::test::Vst3Host
    {
    };
} // namespace

TEST_F (OversizedHostBlocks, AreProcessedAsThePreparedBlocksTheySplitInto)
{
    // The tape's bias drift comes from a random source seeded anew in every instance, so two
    // instances with the tape engaged differ by their drifts alone: by about 2e-6 here, where the
    // same signal split into blocks at other points differs by about 0.07.
    const Settings cases[] {
        { "the defaults", {}, {} },
        { "every stage but the tape", everyStageButTheTape, automation },
        { "every stage", withTheTape (everyStageButTheTape), automation, 1.0e-4f },
    };

    for (const auto& settings : cases)
    {
        SCOPED_TRACE (settings.name);
        auto oversized = instantiate();
        auto reference = instantiate();
        ASSERT_NE (oversized, nullptr);
        ASSERT_NE (reference, nullptr);

        const auto given = render (*oversized, settings, std::numeric_limits<int>::max());
        const auto expected = render (*reference, settings, preparedBlockSize);

        for (size_t c = 0; c < 2; ++c)
        {
            const auto firstDifference = std::mismatch (given[c].begin(), given[c].end(), expected[c].begin(),
                                                        [&] (float a, float b)
                                                        { return std::abs (a - b) <= settings.tolerance; });
            EXPECT_TRUE (firstDifference.first == given[c].end())
                << "channel " << c << " differs from sample " << (firstDifference.first - given[c].begin())
                << ": " << *firstDifference.first << " instead of " << *firstDifference.second;
        }
    }
}

// The slices' channel tables hold the plug-in's own buses. A host block with more than they hold
// is refused: its outputs become silence, as the VST3 client makes them for a block of the
// prepared size with the same layout, and nothing is written outside the host's channels.
TEST_F (OversizedHostBlocks, WithMoreBusesOrChannelsThanThePlugInsAreSilencedWithinTheirBounds)
{
    using namespace Steinberg;

    struct Layout
    {
        const char* name;
        int numBuses, channelsPerBus;
    };

    const Layout layouts[] { { "three channels on the stereo bus", 1, 3 }, { "a second stereo bus", 2, 2 } };

    auto instance = instantiate();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (48000.0, preparedBlockSize);

    // The hosted plug-in's own audio processor, called here the way a host calls it.
    struct HostedComponent : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Vst::IComponent* component = nullptr;
    } visitor;

    instance->getExtensions (visitor);
    FUnknownPtr<Vst::IAudioProcessor> processor (visitor.component);
    ASSERT_NE (processor.get(), nullptr);

    for (const auto& layout : layouts)
    {
        for (const auto numSamples : { preparedBlockSize, 4 * preparedBlockSize })
        {
            SCOPED_TRACE (juce::String (layout.name) + ", " + juce::String (numSamples) + " samples");
            const auto numChannels = (size_t) (layout.numBuses * layout.channelsPerBus);
            std::vector<std::vector<float>> inputs (numChannels, std::vector<float> ((size_t) numSamples, 0.25f));
            std::vector<std::vector<float>> outputs (numChannels, std::vector<float> ((size_t) numSamples, 0.5f));
            std::vector<float*> inputChannels, outputChannels;

            for (size_t c = 0; c < numChannels; ++c)
            {
                inputChannels.push_back (inputs[c].data());
                outputChannels.push_back (outputs[c].data());
            }

            std::vector<Vst::AudioBusBuffers> inputBuses ((size_t) layout.numBuses), outputBuses ((size_t) layout.numBuses);

            for (size_t b = 0; b < inputBuses.size(); ++b)
            {
                inputBuses[b].numChannels = outputBuses[b].numChannels = layout.channelsPerBus;
                inputBuses[b].channelBuffers32 = inputChannels.data() + b * (size_t) layout.channelsPerBus;
                outputBuses[b].channelBuffers32 = outputChannels.data() + b * (size_t) layout.channelsPerBus;
            }

            Vst::ProcessData data;
            data.processMode = Vst::kRealtime;
            data.symbolicSampleSize = Vst::kSample32;
            data.numSamples = numSamples;
            data.numInputs = data.numOutputs = layout.numBuses;
            data.inputs = inputBuses.data();
            data.outputs = outputBuses.data();

            EXPECT_EQ (processor->process (data), kResultTrue);

            for (const auto& channel : outputs)
                EXPECT_TRUE (std::all_of (channel.begin(), channel.end(), [] (float sample)
                                          { return sample == 0.0f; }));
        }
    }

    instance->releaseResources();
}
