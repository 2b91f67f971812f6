// Cost of processBlock at 48 kHz with stereo blocks, reported per stereo frame and as a realtime
// factor (seconds of audio processed per second of CPU time), for every measured case of
// Scenarios.h: the start-up preset, the stages around the character core engaged, every stage
// engaged (also with the editor's tuning values at their extremes), every stage engaged while the
// tone order keeps crossfading, bypassed, every stage engaged with TAPE, TUBE, a cut filter or all
// twelve parameters automated in every block, and all twelve automated anywhere in their ranges.
// Take the minimum over repetitions, for example
//     qel_benchmarks --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Instructions come from callgrind instead: `qel_benchmarks --count=<case>` processes one second
// of noise in the case, with callgrind collecting only over that second (run it under
//     valgrind --tool=callgrind --collect-atstart=no
// as benchmarks/count-instructions.sh does), and prints the frames it processed.
#include "benchmarks/ProcessorScenario.h"
#include "benchmarks/Scenarios.h"

#include <benchmark/benchmark.h>
#include <valgrind/callgrind.h>

#include <cstring>
#include <ctime>
#include <iostream>

namespace
{
    using namespace qel::measure;

    /** CPU time of the calling thread, the clock of Google Benchmark's own CPU column. */
    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    void processBlocks (benchmark::State& state, const Case c)
    {
        ProcessorScenario scenario (*findScenario (c.scenario), measuredSampleRate, c.blockSize);

        if (scenario.getError().isNotEmpty())
        {
            state.SkipWithError (scenario.getError().toRawUTF8());
            return;
        }

        juce::AudioBuffer<float> buffer (2, c.blockSize);
        juce::AudioBuffer<float> input (2, c.blockSize);
        juce::Random random (7);
        fillWithNoise (input.getArrayOfWritePointers(), 2, c.blockSize, random);

        const auto cpuStart = threadCpuSeconds();

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            scenario.processBlock (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // Plain numbers: Google Benchmark would print a rate counter with a unit of its own
        // ("25.49s" for nanoseconds per frame, "817/s" for a factor).
        const auto cpuSeconds = threadCpuSeconds() - cpuStart;
        const auto frames = (double) state.iterations() * c.blockSize;
        state.counters["ns_per_frame"] = cpuSeconds * 1.0e9 / frames;
        state.counters["realtime_factor"] = frames / measuredSampleRate / cpuSeconds;
    }

    /** The fixed work that callgrind counts: warm-up blocks until every smoother rests, then one
        second of noise with collection on. */
    int countOneSecond (const juce::String& caseName)
    {
        for (const auto& c : measuredCases())
        {
            if (c.name() != caseName)
                continue;

            ProcessorScenario scenario (*findScenario (c.scenario), measuredSampleRate, c.blockSize);

            if (scenario.getError().isNotEmpty())
            {
                std::cerr << scenario.getError();
                return 1;
            }

            const auto warmUp = warmUpBlocks (c.blockSize);
            const auto counted = countedBlocks (c.blockSize);
            juce::AudioBuffer<float> audio (2, (warmUp + counted) * c.blockSize);
            juce::Random random (7);
            fillWithNoise (audio.getArrayOfWritePointers(), 2, audio.getNumSamples(), random);

            for (int block = 0; block < warmUp + counted; ++block)
            {
                if (block == warmUp)
                    CALLGRIND_TOGGLE_COLLECT;

                juce::AudioBuffer<float> part (audio.getArrayOfWritePointers(), 2, block * c.blockSize, c.blockSize);
                scenario.processBlock (part);
            }

            CALLGRIND_TOGGLE_COLLECT;
            std::cout << "frames " << counted * c.blockSize << "\n";
            return 0;
        }

        std::cerr << "no case named " << caseName << "; the cases are:\n";

        for (const auto& c : measuredCases())
            std::cerr << "  " << c.name() << "\n";

        return 1;
    }
} // namespace

int main (int argc, char** argv)
{
    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        constexpr const char* countOption = "--count=";

        if (argc == 2 && std::strncmp (argv[1], countOption, std::strlen (countOption)) == 0)
            return countOneSecond (argv[1] + std::strlen (countOption));

        for (const auto& c : measuredCases())
            benchmark::RegisterBenchmark (c.name().toRawUTF8(), processBlocks, c)->Unit (benchmark::kMicrosecond);

        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    return result;
}
