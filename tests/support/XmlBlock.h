#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace qel::test
{
    /** The XML text in the binary form the processor saves states and slot blobs in; an empty
        block when the text does not parse. */
    inline juce::MemoryBlock blockOfXml (const juce::String& xmlText)
    {
        juce::MemoryBlock block;

        if (auto xml = juce::parseXML (xmlText))
            juce::AudioProcessor::copyXmlToBinary (*xml, block);

        return block;
    }
} // namespace qel::test
