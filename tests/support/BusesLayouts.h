#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qel::test
{
    /** One input bus and one output bus with these channel sets. */
    inline juce::AudioProcessor::BusesLayout busesLayout (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (in);
        layout.outputBuses.add (out);
        return layout;
    }
} // namespace qel::test
