#include "state/StateXml.h"

#include "state/GuardedXml.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
    // "VC2!" as AudioProcessor::copyXmlToBinary writes it.
    constexpr juce::uint32 xmlBlockMagic = 0x21324356;
    constexpr size_t headerSize = 8;
} // namespace

namespace StateXml
{
    std::unique_ptr<juce::XmlElement> parseBinary (const void* data, size_t sizeInBytes)
    {
        if (data == nullptr || sizeInBytes <= headerSize)
            return {};

        const auto* bytes = static_cast<const char*> (data);

        if (juce::ByteOrder::littleEndianInt (bytes) != xmlBlockMagic)
            return {};

        const auto declaredLength = (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4);

        if (declaredLength <= 0)
            return {};

        auto length = std::min ((size_t) declaredLength, sizeInBytes - headerSize);
        const auto* text = bytes + headerSize;

        // The text ends at its terminating zero, as the parser would see it.
        if (const auto* end = static_cast<const char*> (std::memchr (text, 0, length)))
            length = (size_t) (end - text);

        if (length == 0)
            return {};

        // Zero padding behind a copy, so that no check or decoding of a multi-byte sequence cut
        // off at the end reads past it. Text that is not UTF-8 was not written by JUCE.
        std::vector<char> padded (length + 4, 0);
        std::memcpy (padded.data(), text, length);

        if (! juce::CharPointer_UTF8::isValidString (padded.data(), (int) length))
            return {};

        // What the plug-in writes never holds a document type declaration.
        return GuardedXml::parse (juce::String::fromUTF8 (padded.data(), (int) length), maximumMarkupOpenings, GuardedXml::DocumentType::refused);
    }

    std::unique_ptr<juce::XmlElement> parseBinary (const juce::MemoryBlock& block)
    {
        return parseBinary (block.getData(), block.getSize());
    }
} // namespace StateXml
