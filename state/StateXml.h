#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace StateXml
{
    /** Reads the XML of a block as juce::AudioProcessor::copyXmlToBinary writes it: "VC2!", the
        text's length in bytes (32 bits, little-endian), that many bytes of UTF-8 text holding no
        zero byte, then a zero byte. Whatever follows the zero is not read. The text goes through
        StrictXml, which refuses any document type declaration here: the plug-in never writes one.
        Null when the block is shorter than its length says (a block cut short), is not in that
        form, or does not hold one complete, acceptable document. */
    std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes);
    std::unique_ptr<juce::XmlElement> parseBinary (const juce::MemoryBlock& block);
} // namespace StateXml
