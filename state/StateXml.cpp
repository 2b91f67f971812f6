#include "state/StateXml.h"

#include "state/StrictXml.h"

#include <cstring>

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

        // The text and its terminating zero must both be there: JUCE's own reader takes what is
        // left of a block cut short, and a document cut short must change nothing.
        if (declaredLength <= 0 || (size_t) declaredLength >= sizeInBytes - headerSize)
            return {};

        const auto* text = bytes + headerSize;
        const auto length = (size_t) declaredLength;

        if (text[length] != 0 || std::memchr (text, 0, length) != nullptr)
            return {};

        return StrictXml::parse (text, length, StrictXml::DocumentType::refused);
    }

    std::unique_ptr<juce::XmlElement> parseBinary (const juce::MemoryBlock& block)
    {
        return parseBinary (block.getData(), block.getSize());
    }
} // namespace StateXml
