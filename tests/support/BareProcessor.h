#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qel::test
{
    /** An AudioProcessor that does nothing of its own: a home for a parameter tree, or for the
        engine, without the plug-in's processor around it. Derived hosts override what they use. */
    class BareProcessor : public juce::AudioProcessor
    {
    public:
        using juce::AudioProcessor::processBlock;

        const juce::String getName() const override { return "BareProcessor"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override { return 0.0; }
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 1; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };
} // namespace qel::test
