// Cost of processBlock at 48 kHz with 512-sample stereo blocks, reported per stereo frame and as
// a realtime factor (seconds of audio processed per second of CPU time).
#include "engine/QelAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    void runBlocks (benchmark::State& state, QelAudioProcessor& processor)
    {
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::AudioBuffer<float> input (2, blockSize);
        juce::Random random (7);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        const auto frames = (double) state.iterations() * blockSize;
        state.counters["ns_per_frame"] = benchmark::Counter (frames * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.counters["realtime_factor"] = benchmark::Counter (frames / sampleRate, benchmark::Counter::kIsRate);
    }

    void defaultSettings (benchmark::State& state)
    {
        QelAudioProcessor processor;
        runBlocks (state, processor);
    }
} // namespace

BENCHMARK (defaultSettings)->Unit (benchmark::kMicrosecond);

int main (int argc, char** argv)
{
    // Every processor prepares its preset folders below HOME; keep them away from the real user's.
    auto home = (std::filesystem::temp_directory_path() / "qel-benchmark-home-XXXXXX").string();

    if (mkdtemp (home.data()) == nullptr)
        return 2;

    setenv ("HOME", home.c_str(), 1);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    std::error_code ignored;
    std::filesystem::remove_all (home, ignored);
    return result;
}
