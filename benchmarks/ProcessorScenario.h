#pragma once

#include "benchmarks/Scenarios.h"
#include "tests/engine/ChainHost.h"

#include <memory>

namespace qel::measure
{
    /** The signal chain running a scenario on the plug-in's parameter tree (a ChainHost), driven
        the way a host drives the plug-in: the settings applied and the chain prepared, then
        before every block the scenario's automation sent to the parameters on the calling (audio)
        thread. No preset folder is touched. The tape's drift is seeded, so that a render repeats
        bit for bit. */
    class ProcessorScenario
    {
    public:
        ProcessorScenario (const Scenario& scenario, double sampleRate, int blockSize)
            : owner (std::make_unique<qel::test::ChainHost>())
            , automation (scenario, sampleRate)
        {
            for (const auto& setting : scenario.settings)
            {
                auto* parameter = processor.parameters.getParameter (setting.id);
                parameter->setValueNotifyingHost (parameter->getValueForText (setting.text));

                if (! showsSetting (parameter->getCurrentValueAsText(), setting.text))
                    error << setting.id << " reads " << parameter->getCurrentValueAsText() << ", not " << setting.text << "\n";
            }

            if (scenario.tuned)
            {
                processor.getTuning().trafoDrivePercent = 150.0f;
                processor.getTuning().v3Enabled = true;
                processor.getTuning().v3Amount = 5.0f;
            }

            processor.prepareToPlay (sampleRate, blockSize);
            processor.chain.setDriftSeed (driftSeed);
        }

        /** Empty unless a setting did not read back as the text it was given. */
        const juce::String& getError() const noexcept { return error; }

        qel::test::ChainHost& getProcessor() noexcept { return processor; }

        void processBlock (juce::AudioBuffer<float>& buffer)
        {
            automation.beforeBlock (buffer.getNumSamples(), [this] (int index, float value)
                                    { processor.parameters.getParameter (ParameterIds::all[index])->setValueNotifyingHost (value); });
            processor.processBlock (buffer, midi);
        }

        static constexpr juce::int64 driftSeed = 31;

    private:
        // On the heap, where a host keeps the plug-in: on a caller's stack, the figures would
        // depend on where the chain's members happen to fall against processBlock's own frame.
        std::unique_ptr<qel::test::ChainHost> owner;
        qel::test::ChainHost& processor = *owner;
        ScenarioAutomation automation;
        juce::MidiBuffer midi;
        juce::String error;
    };
} // namespace qel::measure
