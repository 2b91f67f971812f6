#pragma once

#include "engine/EngineTuning.h"
#include "engine/SignalChain.h"
#include "engine/parameters/ParameterLayout.h"
#include "engine/parameters/ParameterValues.h"
#include "state/LiveParameterTree.h"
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
            : parameters (*this, nullptr, LiveParameterTree::type(), createParameterLayout())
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
            chain.processBuffer (buffer, values.takeSnapshot(), tuning);
        }

    private:
        EngineTuning tuning;
    };
} // namespace qel::test
