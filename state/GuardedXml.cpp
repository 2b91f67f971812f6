#include "state/GuardedXml.h"

#include <algorithm>
#include <string_view>

namespace GuardedXml
{
    namespace
    {
        bool holdsTooMuchMarkup (std::string_view text, int maxMarkupOpenings)
        {
            return std::count (text.begin(), text.end(), '<') > maxMarkupOpenings;
        }

        // The parser's text reader rolls back to before a processing instruction that its
        // white-space skipper had consumed, and round it goes. Only the XML declaration may
        // stand, and only at the very start (XML's own white space before it at most).
        bool holdsProcessingInstruction (std::string_view text)
        {
            auto position = text.find_first_not_of (" \t\r\n");

            if (position != std::string_view::npos && text.compare (position, 5, "<?xml") == 0)
            {
                position = text.find ("?>", position);

                if (position == std::string_view::npos)
                    return false; // no document follows

                return text.find ("<?", position) != std::string_view::npos;
            }

            return text.find ("<?") != std::string_view::npos;
        }

        bool endsInsideHexReference (std::string_view text)
        {
            const auto start = text.rfind ("&#");

            if (start == std::string_view::npos || start + 2 >= text.size() || (text[start + 2] != 'x' && text[start + 2] != 'X'))
                return false;

            const auto digits = text.substr (start + 3);
            return digits.size() <= 8 && digits.find_first_not_of ("0123456789abcdefABCDEF") == std::string_view::npos;
        }

        bool isSafeToParse (const juce::String& text, int maxMarkupOpenings, DocumentType documentType)
        {
            // Both are looked for in any letter case: JUCE takes "<!entity" as a declaration.
            if (text.containsIgnoreCase ("<!ENTITY")
                || (documentType == DocumentType::refused && text.containsIgnoreCase ("<!DOCTYPE")))
                return false;

            const std::string_view utf8 (text.toRawUTF8(), text.getNumBytesAsUTF8());

            return ! holdsTooMuchMarkup (utf8, maxMarkupOpenings)
                && ! holdsProcessingInstruction (utf8)
                && ! endsInsideHexReference (utf8);
        }
    } // namespace

    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, int maxMarkupOpenings, DocumentType documentType)
    {
        if (text.isEmpty() || ! isSafeToParse (text, maxMarkupOpenings, documentType))
            return {};

        return juce::parseXML (text);
    }
} // namespace GuardedXml
