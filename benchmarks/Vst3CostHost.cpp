// A small VST3 host for counting the instructions of the shipping bundle: it loads a Qel.vst3
// through JUCE's VST3 hosting, prepares it at 48 kHz stereo with the case's block size, applies
// the case's scenario through the hosted parameters and processes one second of noise on an audio
// thread of its own, after a warm-up. The scenario's automation goes through the hosted
// parameters too, so it reaches the plug-in as a host's does: as VST3 parameter changes that the
// wrapper applies on the audio thread. Under
//     valgrind --tool=callgrind --collect-atstart=no
// only that second is counted (benchmarks/count-instructions.sh runs every case that way).
//
//     qel_vst3_cost_host <path to Qel.vst3> <case>    prints the frames of the counted second
//     qel_vst3_cost_host --list                       prints the cases a host can run
#include "benchmarks/Scenarios.h"
#include "tests/support/MessagePump.h"
#include "tests/support/TemporaryHome.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <valgrind/callgrind.h>

#include <functional>
#include <iostream>
#include <thread>

namespace
{
    using namespace qel::measure;

    std::unique_ptr<juce::AudioPluginInstance> load (const juce::String& bundle, int blockSize)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle);

        if (types.size() != 1)
        {
            std::cerr << "no single plug-in in " << bundle << "\n";
            return {};
        }

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], measuredSampleRate, blockSize, error);

        if (instance == nullptr)
            std::cerr << "cannot load " << bundle << ": " << error << "\n";

        return instance;
    }

    /** Sets each parameter of the scenario to its text through the host's view of it; false, with
        the reason on the error stream, when one does not read back as that text. */
    bool applySettings (juce::AudioPluginInstance& instance, const Scenario& scenario)
    {
        const auto& parameters = instance.getParameters();

        if (parameters.size() != (int) std::size (ParameterIds::all))
        {
            std::cerr << "the plug-in shows " << parameters.size() << " parameters, not " << std::size (ParameterIds::all) << "\n";
            return false;
        }

        auto allRead = true;

        for (const auto& setting : scenario.settings)
        {
            auto* parameter = parameters[ScenarioAutomation::indexOf (setting.id)];
            parameter->setValue (parameter->getValueForText (setting.text));

            if (! showsSetting (parameter->getCurrentValueAsText(), setting.text))
            {
                std::cerr << parameter->getName (100) << " reads " << parameter->getCurrentValueAsText() << ", not " << setting.text << "\n";
                allRead = false;
            }
        }

        return allRead;
    }

    /** The audio thread's work: the blocks of the audio in turn, each after the scenario's
        automation for it; callgrind counts from block warmUp on. */
    void processBlocks (juce::AudioPluginInstance& instance, const Scenario& scenario, juce::AudioBuffer<float>& audio, int blockSize, int warmUp)
    {
        ScenarioAutomation automation (scenario, measuredSampleRate);
        const auto& parameters = instance.getParameters();
        juce::MidiBuffer midi;

        for (int block = 0; block < audio.getNumSamples() / blockSize; ++block)
        {
            if (block == warmUp)
                CALLGRIND_TOGGLE_COLLECT;

            automation.beforeBlock (blockSize, [&] (int index, float value)
                                    { parameters[index]->setValue (value); });
            juce::AudioBuffer<float> part (audio.getArrayOfWritePointers(), audio.getNumChannels(), block * blockSize, blockSize);
            instance.processBlock (part, midi);
        }

        CALLGRIND_TOGGLE_COLLECT;
    }

    int countOneSecond (const juce::String& bundle, const Case& c)
    {
        const auto& scenario = *findScenario (c.scenario);

        if (scenario.tuned)
        {
            std::cerr << c.name() << " needs the editor's tuning values, which no host reaches\n";
            return 1;
        }

        auto instance = load (bundle, c.blockSize);

        if (instance == nullptr)
            return 1;

        instance->setPlayConfigDetails (2, 2, measuredSampleRate, c.blockSize);
        instance->prepareToPlay (measuredSampleRate, c.blockSize);

        if (! applySettings (*instance, scenario))
            return 1;

        qel::test::pumpMessagesFor (20);

        const auto warmUp = warmUpBlocks (c.blockSize);
        const auto counted = countedBlocks (c.blockSize);
        juce::AudioBuffer<float> audio (2, (warmUp + counted) * c.blockSize);
        juce::Random random (7);
        fillWithNoise (audio.getArrayOfWritePointers(), 2, audio.getNumSamples(), random);

        // Off the message thread, as in a host: there JUCE's hosting queues a parameter's value for
        // the next process call only, instead of also handing it to the edit controller at once.
        std::thread audioThread (processBlocks, std::ref (*instance), std::cref (scenario), std::ref (audio), c.blockSize, warmUp);
        audioThread.join();

        instance->releaseResources();
        instance.reset();
        qel::test::pumpMessagesFor (20);

        std::cout << "frames " << counted * c.blockSize << "\n";
        return 0;
    }

    int run (const juce::StringArray& arguments)
    {
        if (arguments.size() == 1 && arguments[0] == "--list")
        {
            for (const auto& c : measuredCases())
                if (! findScenario (c.scenario)->tuned)
                    std::cout << c.name() << "\n";

            return 0;
        }

        if (arguments.size() == 2)
            for (const auto& c : measuredCases())
                if (c.name() == arguments[1])
                    return countOneSecond (arguments[0], c);

        std::cerr << "usage: qel_vst3_cost_host <path to Qel.vst3> <case>, or --list for the cases\n";
        return 2;
    }
} // namespace

int main (int argc, char** argv)
{
    // The plug-in installs its factory presets into the per-user folder: keep them in a temporary
    // home instead of the real user's.
    const qel::test::TemporaryHome home ("qel-cost-host-home-");

    if (! home.isValid())
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray arguments;

    for (int i = 1; i < argc; ++i)
        arguments.add (argv[i]);

    return run (arguments);
}
