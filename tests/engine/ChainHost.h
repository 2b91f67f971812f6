#pragma once

#include "engine/EngineTuning.h"
#include "engine/SignalChain.h"
#include "engine/parameters/ParameterLayout.h"
#include "engine/parameters/ParameterValues.h"
#include "tests/support/BareProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qel::test
{
    /** The plug-in's parameter tree, tuning values and signal chain on a bare processor, without
        the plug-in's processor around them: no preset folders, no compare slots, no meters. A
        block reaches the chain as processBlock hands it on (the first two channels, the others
        silenced, the parameters read once), so the tests drive the stages the plug-in ships and
        look inside them. Blocks are never longer than the prepared size here. */
    class ChainHost : public BareProcessor
    {
    public:
        ChainHost()
            : parameters (*this, nullptr, "QELParamsV3_RESET", createParameterLayout())
        {
            values.attachTo (parameters);
        }

        juce::AudioProcessorValueTreeState parameters;
        ParameterValues values;
        SignalChain chain;

        EngineTuning& getTuning() { return tuning; }

        void prepareToPlay (double sampleRate, int samplesPerBlock) override
        {
            chain.prepare (SignalChain::specFor (sampleRate, samplesPerBlock), values.takeSnapshot());
        }

        using juce::AudioProcessor::processBlock;

        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
        {
            juce::ScopedNoDenormals noDenormals;

            const auto channels = juce::jmin (buffer.getNumChannels(), 2);

            for (int channel = channels; channel < buffer.getNumChannels(); ++channel)
                buffer.clear (channel, 0, buffer.getNumSamples());

            const juce::dsp::AudioBlock<float> block (buffer.getArrayOfWritePointers(), (size_t) channels, (size_t) buffer.getNumSamples());
            chain.process (block, values.takeSnapshot(), tuning);
        }

    private:
        EngineTuning tuning;
    };
} // namespace qel::test
