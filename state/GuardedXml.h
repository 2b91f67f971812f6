#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** The one way text from outside (preset files, saved states, slot blobs) reaches JUCE's XML
    parser. JUCE 7.0.5's parser cannot be trusted with every document: it expands declared
    entities recursively and without limit, recurses once per nesting level, loops for ever on
    a processing instruction inside an element that is followed by text, and reads past the end
    of text that ends inside a hexadecimal character reference. */
namespace GuardedXml
{
    /** Whether a document type declaration may stand in the text at all. Either way no entity
        may be declared, and the parser is given text only, never a file, so a declaration that
        names an external DTD reads nothing. */
    enum class DocumentType
    {
        refused,
        allowed
    };

    /** Parses text with JUCE's parser, or gives null for text it cannot take safely: text that
        declares an entity, holds more than maxMarkupOpenings '<' (each opens at most one level
        of nesting), holds a processing instruction other than the XML declaration at the very
        start, ends inside a hexadecimal character reference ("&#x" and up to eight hex digits,
        no ';'), or holds a document type declaration where those are refused. Null too for
        anything that is not an XML document. */
    std::unique_ptr<juce::XmlElement> parse (const juce::String& text, int maxMarkupOpenings, DocumentType documentType);
} // namespace GuardedXml
