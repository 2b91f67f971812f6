#include "state/StateXml.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// "VC2!" as AudioProcessor::copyXmlToBinary writes it.
constexpr juce::uint32 xmlBlockMagic = 0x21324356;
constexpr size_t headerSize = 8;

bool holdsUntrustedMarkup (const char* text, size_t length)
{
    static constexpr char doctype[] = "<!DOCTYPE";
    constexpr auto doctypeLength = sizeof (doctype) - 1;

    int openings = 0;

    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] != '<')
            continue;

        if (++openings > StateXml::maximumMarkupOpenings)
            return true;

        if (length - i >= doctypeLength && std::memcmp (text + i, doctype, doctypeLength) == 0)
            return true;
    }

    return false;
}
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

    if (length == 0 || holdsUntrustedMarkup (text, length))
        return {};

    // Zero padding behind a copy, so that no check or decoding of a multi-byte sequence cut
    // off at the end reads past it. Text that is not UTF-8 was not written by JUCE.
    std::vector<char> padded (length + 4, 0);
    std::memcpy (padded.data(), text, length);

    if (!juce::CharPointer_UTF8::isValidString (padded.data(), (int) length))
        return {};

    return juce::parseXML (juce::String::fromUTF8 (padded.data(), (int) length));
}

std::unique_ptr<juce::XmlElement> parseBinary (const juce::MemoryBlock& block)
{
    return parseBinary (block.getData(), block.getSize());
}
} // namespace StateXml
