#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace StateXml
{
    /** Most markup openings ('<') a saved state or slot blob may hold. What the plug-in writes
        holds about twenty; JUCE's parser recurses once per nesting level, and a block nested
        thousands deep would exhaust the host thread's stack. */
    inline constexpr int maximumMarkupOpenings = 256;

    /** Reads the XML of a block made by juce::AudioProcessor::copyXmlToBinary, accepting every
        block AudioProcessor::getXmlFromBinary accepts that the plug-in can have written. It refuses
        text that is not UTF-8 (on which JUCE's decoder reads past the end of the block), and through
        GuardedXml what JUCE's parser cannot be trusted with, any document type declaration and more
        markup than maximumMarkupOpenings among it. Null when the block does not hold such a
        document. */
    std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes);
    std::unique_ptr<juce::XmlElement> parseBinary (const juce::MemoryBlock& block);
} // namespace StateXml
