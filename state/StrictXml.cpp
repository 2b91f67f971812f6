#include "state/StrictXml.h"

#include <expat.h>

#include <climits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace StrictXml
{
    namespace
    {
        bool isXmlWhitespace (char c)
        {
            return c == ' ' || c == '\t' || c == '\n' || c == '\r';
        }

        bool isXmlCharacter (juce::juce_wchar c)
        {
            return c == 0x9 || c == 0xA || c == 0xD
                || (c >= 0x20 && c <= 0xD7FF)
                || (c >= 0xE000 && c <= 0xFFFD)
                || (c >= 0x10000 && c <= 0x10FFFF);
        }

        // Whether every '&' in the raw text of a start tag begins a character reference or one of
        // XML's predefined entities. In a document whose document type declaration names an
        // external subset, expat may not treat an undeclared entity in an attribute value as an
        // error, and it then drops the reference silently; such a value is not what the file says.
        bool refersOnlyToPredefinedEntities (std::string_view tag)
        {
            static constexpr std::string_view allowed[] { "#", "amp;", "lt;", "gt;", "apos;", "quot;" };

            for (auto position = tag.find ('&'); position != std::string_view::npos; position = tag.find ('&', position + 1))
            {
                const auto rest = tag.substr (position + 1);
                bool ok = false;

                for (const auto& reference : allowed)
                    ok = ok || rest.substr (0, reference.size()) == reference;

                if (! ok)
                    return false;
            }

            return true;
        }

        bool startsWith (std::string_view text, size_t position, std::string_view prefix)
        {
            return text.substr (position, prefix.size()) == prefix;
        }

        // Where the first occurrence of what ends a construct lies, just past it; the text's end
        // when it is missing (the parser then refuses the document anyway).
        size_t pastNext (std::string_view text, size_t from, std::string_view terminator)
        {
            const auto found = text.find (terminator, from);
            return found == std::string_view::npos ? text.size() : found + terminator.size();
        }

        size_t pastQuotedLiteral (std::string_view text, size_t openingQuote)
        {
            return pastNext (text, openingQuote + 1, text.substr (openingQuote, 1));
        }

        // Just past a document type declaration starting at position: quoted literals and the
        // comments and processing instructions of an internal subset may hold '>' or ']'.
        size_t pastDocumentType (std::string_view text, size_t position)
        {
            bool inSubset = false;

            while (position < text.size())
            {
                const auto c = text[position];

                if (c == '"' || c == '\'')
                    position = pastQuotedLiteral (text, position);
                else if (inSubset && startsWith (text, position, "<!--"))
                    position = pastNext (text, position + 4, "-->");
                else if (inSubset && startsWith (text, position, "<?"))
                    position = pastNext (text, position + 2, "?>");
                else if (c == '>' && ! inSubset)
                    return position + 1;
                else
                {
                    if (c == '[' || c == ']')
                        inSubset = c == '[';

                    ++position;
                }
            }

            return position;
        }

        bool isForbiddenCharacter (juce::uint32 c)
        {
            return c < 0x110000 && ! isXmlCharacter ((juce::juce_wchar) c);
        }

        // The end of a character reference ("&#9;" or "&#x9;") starting at position, and the code
        // point it names (any number beyond Unicode as the first one beyond it); nothing when
        // none starts there.
        std::optional<std::pair<size_t, juce::uint32>> characterReferenceAt (std::string_view text, size_t position)
        {
            if (! startsWith (text, position, "&#"))
                return {};

            auto p = position + 2;
            const auto hexadecimal = startsWith (text, p, "x");
            p += hexadecimal ? 1 : 0;

            constexpr juce::uint32 beyondUnicode = 0x110000;
            const auto digitsStart = p;
            juce::uint32 value = 0;

            for (; p < text.size(); ++p)
            {
                const auto c = text[p];
                int digit = -1;

                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hexadecimal && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hexadecimal && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;

                if (digit < 0)
                    break;

                value = juce::jmin (beyondUnicode, value * (hexadecimal ? 16u : 10u) + (juce::uint32) digit);
            }

            if (p == digitsStart || p >= text.size() || text[p] != ';')
                return {};

            return std::make_pair (p + 1, value);
        }

        // JUCE's writer spells every character that is not plain ASCII as a numeric reference,
        // those an XML 1.0 document cannot hold included ("&#1;" for a control character in a
        // preset id). Saved states and presets written that way must still read, so exactly
        // those references become U+FFFD before the parser sees the text. References stand only
        // in content and attribute values: the text of comments, CDATA sections, processing
        // instructions and the document type declaration is left as it is. Whatever else the
        // text holds is left for the parser to judge. False when there is nothing to mend.
        bool mendForbiddenReferences (std::string_view text, std::string& mended)
        {
            static constexpr std::string_view replacementCharacter { "\xef\xbf\xbd" };

            if (text.find ("&#") == std::string_view::npos)
                return false;

            size_t copiedUpTo = 0;
            size_t position = 0;
            bool changed = false;

            while (position < text.size())
            {
                if (text[position] == '<')
                {
                    if (startsWith (text, position, "<!--"))
                        position = pastNext (text, position + 4, "-->");
                    else if (startsWith (text, position, "<![CDATA["))
                        position = pastNext (text, position + 9, "]]>");
                    else if (startsWith (text, position, "<?"))
                        position = pastNext (text, position + 2, "?>");
                    else if (startsWith (text, position, "<!DOCTYPE"))
                        position = pastDocumentType (text, position + 9);
                    else
                        ++position;

                    continue;
                }

                const auto reference = characterReferenceAt (text, position);

                if (! reference.has_value())
                {
                    ++position;
                    continue;
                }

                const auto [end, codePoint] = *reference;

                if (isForbiddenCharacter (codePoint))
                {
                    mended.append (text.substr (copiedUpTo, position - copiedUpTo));
                    mended.append (replacementCharacter);
                    copiedUpTo = end;
                    changed = true;
                }

                position = end;
            }

            if (changed)
                mended.append (text.substr (copiedUpTo));

            return changed;
        }

        class DocumentBuilder
        {
        public:
            DocumentBuilder (XML_Parser parserToUse, std::string_view inputText, DocumentType type)
                : parser (parserToUse)
                , input (inputText)
                , documentType (type)
            {
                XML_SetUserData (parser, this);
                XML_SetElementHandler (parser, startElement, endElement);
                XML_SetCharacterDataHandler (parser, characterData);
                XML_SetStartDoctypeDeclHandler (parser, startDocumentType);
                XML_SetEntityDeclHandler (parser, entityDeclaration);
                XML_SetSkippedEntityHandler (parser, skippedEntity);
                XML_SetExternalEntityRefHandler (parser, externalEntityReference);
                XML_SetParamEntityParsing (parser, XML_PARAM_ENTITY_PARSING_NEVER);
            }

            std::unique_ptr<juce::XmlElement> parse()
            {
                if (input.size() > (size_t) INT_MAX)
                    return {};

                const auto status = XML_Parse (parser, input.data(), (int) input.size(), XML_TRUE);

                if (status != XML_STATUS_OK || refused || root == nullptr || ! openElements.empty())
                    return {};

                return std::move (root);
            }

        private:
            static DocumentBuilder& of (void* userData)
            {
                return *static_cast<DocumentBuilder*> (userData);
            }

            static void XMLCALL startElement (void* userData, const XML_Char* name, const XML_Char** attributes)
            {
                of (userData).openElement (name, attributes);
            }

            static void XMLCALL endElement (void* userData, const XML_Char*)
            {
                of (userData).closeElement();
            }

            static void XMLCALL characterData (void* userData, const XML_Char* text, int length)
            {
                auto& builder = of (userData);

                if (! builder.refused)
                    builder.pendingText.append (text, (size_t) length);
            }

            static void XMLCALL startDocumentType (void* userData, const XML_Char*, const XML_Char*, const XML_Char*, int)
            {
                auto& builder = of (userData);

                if (builder.documentType == DocumentType::refused)
                    builder.refuse();
            }

            static void XMLCALL entityDeclaration (void* userData, const XML_Char*, int, const XML_Char*, int,
                                                   const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
            {
                of (userData).refuse();
            }

            static void XMLCALL skippedEntity (void* userData, const XML_Char*, int)
            {
                of (userData).refuse();
            }

            static int XMLCALL externalEntityReference (XML_Parser, const XML_Char*, const XML_Char*, const XML_Char*, const XML_Char*)
            {
                return XML_STATUS_ERROR;
            }

            void refuse()
            {
                if (! refused)
                {
                    refused = true;
                    XML_StopParser (parser, XML_FALSE);
                }
            }

            bool startTagIsAcceptable()
            {
                const auto start = XML_GetCurrentByteIndex (parser);
                const auto length = XML_GetCurrentByteCount (parser);

                if (start < 0 || length <= 0 || (size_t) start + (size_t) length > input.size())
                    return false;

                return refersOnlyToPredefinedEntities (input.substr ((size_t) start, (size_t) length));
            }

            void openElement (const XML_Char* name, const XML_Char** attributes)
            {
                if (refused)
                    return;

                addPendingText();

                // The attributes the document spells out come first; those a declaration adds
                // by default follow and are not taken.
                const auto numSpecified = XML_GetSpecifiedAttributeCount (parser) / 2;
                numAttributes += numSpecified;

                if (++numElements > maximumElements || numAttributes > maximumAttributes || ! startTagIsAcceptable())
                {
                    refuse();
                    return;
                }

                auto element = std::make_unique<juce::XmlElement> (juce::String::fromUTF8 (name));

                for (int i = 0; i < numSpecified; ++i)
                    element->setAttribute (juce::Identifier (juce::String::fromUTF8 (attributes[2 * i])),
                                           juce::String::fromUTF8 (attributes[2 * i + 1]));

                auto* raw = element.get();

                if (openElements.empty())
                    root = std::move (element);
                else
                    openElements.back()->addChildElement (element.release());

                openElements.push_back (raw);
            }

            void closeElement()
            {
                if (refused || openElements.empty())
                    return;

                addPendingText();
                openElements.pop_back();
            }

            void addPendingText()
            {
                bool allWhitespace = true;

                for (const auto c : pendingText)
                    allWhitespace = allWhitespace && isXmlWhitespace (c);

                if (! allWhitespace && ! openElements.empty())
                    openElements.back()->addTextElement (juce::String::fromUTF8 (pendingText.data(), (int) pendingText.size()));

                pendingText.clear();
            }

            XML_Parser parser;
            std::string_view input;
            DocumentType documentType;

            std::unique_ptr<juce::XmlElement> root;
            std::vector<juce::XmlElement*> openElements;
            std::string pendingText;
            int numElements = 0;
            int numAttributes = 0;
            bool refused = false;
        };

        struct ParserDeleter
        {
            void operator() (XML_Parser parser) const { XML_ParserFree (parser); }
        };
    } // namespace

    std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes, DocumentType documentType)
    {
        if (utf8 == nullptr || numBytes == 0)
            return {};

        // Naming the encoding here overrides whatever the XML declaration names.
        const std::unique_ptr<std::remove_pointer_t<XML_Parser>, ParserDeleter> parser (XML_ParserCreate ("UTF-8"));

        if (parser == nullptr)
            return {};

        std::string mended;
        auto text = std::string_view (utf8, numBytes);

        if (mendForbiddenReferences (text, mended))
            text = mended;

        DocumentBuilder builder (parser.get(), text, documentType);
        return builder.parse();
    }

    juce::String withOnlyXmlCharacters (const juce::String& text)
    {
        bool clean = true;

        for (const auto c : text)
            clean = clean && isXmlCharacter (c);

        if (clean)
            return text;

        juce::String result;
        result.preallocateBytes (text.getNumBytesAsUTF8() + 8);

        for (const auto c : text)
            result += juce::String::charToString (isXmlCharacter (c) ? c : (juce::juce_wchar) 0xFFFD);

        return result;
    }
} // namespace StrictXml
