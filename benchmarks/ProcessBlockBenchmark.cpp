// Cost of processBlock at 48 kHz with 512-sample stereo blocks, reported per stereo frame and as
// a realtime factor (seconds of audio processed per second of CPU time), for the settings that
// matter: the start-up preset, the stages around the character core engaged (transformer at full
// drive, both cut filters, V3 at its largest amount, the fast limiter, half mix), every stage
// engaged, every stage engaged while the tone order keeps crossfading, bypassed, and every
// parameter automated in every block. Take the minimum over repetitions, for example
//     qel_benchmarks --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "engine/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TemporaryHome.h"

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>

namespace
{
    using namespace qel::test;

    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** CPU time of the calling thread, the clock of Google Benchmark's own CPU column. */
    double threadCpuSeconds()
    {
        timespec now {};
        clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
        return (double) now.tv_sec + 1.0e-9 * (double) now.tv_nsec;
    }

    /** Moves every parameter as a host's automation does, on the audio thread with notification
        of the listeners: bypass stays off and the mix at 50 % or more, so the chain keeps running. */
    class Automation
    {
    public:
        explicit Automation (QelAudioProcessor& p)
        {
            for (auto* parameter : p.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    parameters.push_back (ranged);
        }

        void moveEverything()
        {
            for (auto* parameter : parameters)
            {
                auto value = random.nextFloat();

                if (parameter->paramID == ParameterIds::bypassOn)
                    value = 0.0f;
                else if (parameter->paramID == ParameterIds::globalMix)
                    value = 0.5f + 0.5f * value;

                parameter->setValueNotifyingHost (value);
            }
        }

    private:
        std::vector<juce::RangedAudioParameter*> parameters;
        juce::Random random { 11 };
    };

    enum class Settings
    {
        factoryDefault,
        outputChainEngaged, // everything but the character core
        everythingEngaged,
        crossfading, // everything engaged, and the tone order switched every 20 ms
        bypassed,
        automatedEveryBlock
    };

    // Every 20 ms, so that the 15 ms fade runs in nearly every block: both chains of the
    // character core run, with the blend between them.
    constexpr int toneOrderSwitchInterval = (int) (sampleRate * 0.02);

    void applySettings (QelAudioProcessor& processor, Settings settings)
    {
        switch (settings)
        {
            case Settings::everythingEngaged:
            case Settings::crossfading:
                engageTheCharacterCoreAtFull (processor);
                [[fallthrough]];
            case Settings::outputChainEngaged:
                engageTheStagesAroundTheCore (processor);
                break;
            case Settings::bypassed:
                setParameter (processor, ParameterIds::bypassOn, 1.0f);
                break;
            case Settings::factoryDefault:
            case Settings::automatedEveryBlock:
                break;
        }
    }

    void processBlocks (benchmark::State& state, Settings settings)
    {
        // On the heap, where a host keeps it: on this function's stack, the figures would depend
        // on where the processor's members happen to fall against processBlock's own frame.
        auto owner = std::make_unique<QelAudioProcessor>();
        auto& processor = *owner;
        applySettings (processor, settings);
        processor.prepareToPlay (sampleRate, blockSize);

        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::AudioBuffer<float> input (2, blockSize);
        juce::Random random (7);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < blockSize; ++i)
                input.setSample (c, i, 0.5f * (random.nextFloat() * 2.0f - 1.0f));

        juce::MidiBuffer midi;
        Automation automation (processor);
        const auto automate = settings == Settings::automatedEveryBlock;
        const auto switchToneOrder = settings == Settings::crossfading;
        auto samplesSinceSwitch = 0;
        auto tonePost = false;

        const auto cpuStart = threadCpuSeconds();

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);

            if (automate)
                automation.moveEverything();

            if (switchToneOrder && (samplesSinceSwitch += blockSize) >= toneOrderSwitchInterval)
            {
                samplesSinceSwitch -= toneOrderSwitchInterval;
                tonePost = ! tonePost;
                setParameter (processor, ParameterIds::tonePost, tonePost ? 1.0f : 0.0f);
            }

            processor.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // Plain numbers: Google Benchmark would print a rate counter with a unit of its own
        // ("25.49s" for nanoseconds per frame, "817/s" for a factor).
        const auto cpuSeconds = threadCpuSeconds() - cpuStart;
        const auto frames = (double) state.iterations() * blockSize;
        state.counters["ns_per_frame"] = cpuSeconds * 1.0e9 / frames;
        state.counters["realtime_factor"] = frames / sampleRate / cpuSeconds;
    }

    struct Case
    {
        const char* name;
        Settings settings;
    };

    constexpr Case cases[] { { "factoryDefault", Settings::factoryDefault },
                             { "outputChainEngaged", Settings::outputChainEngaged },
                             { "everythingEngaged", Settings::everythingEngaged },
                             { "crossfading", Settings::crossfading },
                             { "bypassed", Settings::bypassed },
                             { "automatedEveryBlock", Settings::automatedEveryBlock } };
} // namespace

int main (int argc, char** argv)
{
    // Each processor installs the factory presets into the per-user folder: keep them in a
    // temporary home instead of the real user's.
    const qel::test::TemporaryHome home ("qel-benchmark-home-");

    if (! home.isValid())
        return 2;

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;

        for (const auto& c : cases)
            benchmark::RegisterBenchmark (c.name, processBlocks, c.settings)->Unit (benchmark::kMicrosecond);

        benchmark::Initialize (&argc, argv);

        if (benchmark::ReportUnrecognizedArguments (argc, argv))
            result = 1;
        else
            benchmark::RunSpecifiedBenchmarks();

        benchmark::Shutdown();
    }

    return result;
}
