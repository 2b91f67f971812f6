#include "state/StrictXml.h"

#include <expat.h>

#include <climits>
#include <string>
#include <string_view>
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

        DocumentBuilder builder (parser.get(), std::string_view (utf8, numBytes), documentType);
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
