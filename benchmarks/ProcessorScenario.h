#pragma once

#include "benchmarks/Scenarios.h"
#include "engine/QelAudioProcessor.h"
#include "tests/engine/ProcessorTestAccess.h"

#include <memory>

namespace qel::measure
{
    /** A processor running a scenario in process, the way a host would drive it: the settings
        applied and the processor prepared, then before every block the scenario's automation sent
        to the parameters on the calling (audio) thread, with the listeners notified. The tape's
        drift is seeded, so that a render repeats bit for bit. */
    class ProcessorScenario
    {
    public:
        ProcessorScenario (const Scenario& scenario, double sampleRate, int blockSize)
            : owner (std::make_unique<QelAudioProcessor>())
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
            QelAudioProcessorTestAccess (processor).setDriftSeed (driftSeed);
        }

        /** Empty unless a setting did not read back as the text it was given. */
        const juce::String& getError() const noexcept { return error; }

        QelAudioProcessor& getProcessor() noexcept { return processor; }

        void processBlock (juce::AudioBuffer<float>& buffer)
        {
            automation.beforeBlock (buffer.getNumSamples(), [this] (int index, float value)
                                    { processor.parameters.getParameter (ParameterIds::all[index])->setValueNotifyingHost (value); });
            processor.processBlock (buffer, midi);
        }

        static constexpr juce::int64 driftSeed = 31;

    private:
        // On the heap, where a host keeps it: on a caller's stack, the figures would depend on
        // where the processor's members happen to fall against processBlock's own frame.
        std::unique_ptr<QelAudioProcessor> owner;
        QelAudioProcessor& processor = *owner;
        ScenarioAutomation automation;
        juce::MidiBuffer midi;
        juce::String error;
    };
} // namespace qel::measure
