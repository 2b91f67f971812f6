#include "state/StateXml.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <vector>

namespace
{
// "VC2!" as AudioProcessor::copyXmlToBinary writes it.
constexpr juce::uint32 xmlBlockMagic = 0x21324356;
constexpr size_t headerSize = 8;

bool startsWith (std::string_view text, size_t position, std::string_view prefix)
{
    return text.compare (position, prefix.size(), prefix) == 0;
}

// Each '<' opens at most one level of nesting, and JUCE's parser recurses once per level.
bool holdsTooMuchMarkup (std::string_view text)
{
    return std::count (text.begin(), text.end(), '<') > StateXml::maximumMarkupOpenings;
}

// JUCE's text reader loops for ever on a processing instruction inside an element that is
// followed by text: its white-space skipper consumes the instruction, the text reader rolls back
// to before it, and round it goes. The XML declaration at the start is the only one allowed.
bool holdsProcessingInstruction (std::string_view text)
{
    auto position = text.find_first_not_of (" \t\r\n");

    if (position != std::string_view::npos && startsWith (text, position, "<?xml"))
    {
        position = text.find ("?>", position);

        if (position == std::string_view::npos)
            return false; // no document follows

        return text.find ("<?", position) != std::string_view::npos;
    }

    return text.find ("<?") != std::string_view::npos;
}

// JUCE's parser steps over the end of the text when the text ends inside a hexadecimal
// character reference ("&#x" and up to eight hex digits, no ';') and reads on beyond it.
bool endsInsideHexReference (std::string_view text)
{
    const auto start = text.rfind ("&#");

    if (start == std::string_view::npos || start + 2 >= text.size() || (text[start + 2] != 'x' && text[start + 2] != 'X'))
        return false;

    const auto digits = text.substr (start + 3);
    return digits.size() <= 8 && digits.find_first_not_of ("0123456789abcdefABCDEF") == std::string_view::npos;
}

bool holdsUntrustedMarkup (std::string_view text)
{
    return holdsTooMuchMarkup (text) || text.find ("<!DOCTYPE") != std::string_view::npos || holdsProcessingInstruction (text) || endsInsideHexReference (text);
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

    if (length == 0 || holdsUntrustedMarkup (std::string_view (text, length)))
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
