#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

/** The one way text from outside (preset files, saved states, slot blobs, pasted slots) becomes
    XML. JUCE 7's own parser is lenient (it takes text cut inside the root's start tag or after a
    closing "</", expands declared entities without limit and reads past the end of some damaged
    texts), so untrusted bytes never reach it: expat, a strict parser, reads them, and the JUCE
    XmlElement is built from what expat accepted.

    A document is accepted only when it is one complete, well-formed XML 1.0 document within the
    limits below. No entity is expanded beyond XML's five predefined ones and character
    references: a document that declares an entity of any kind, or refers to one it does not
    declare, is refused; no external file is ever read. Attributes a document type declaration
    would add by default are not taken. Comments and processing instructions are skipped, and a
    run of character data between two tags becomes one text element unless it is all white space
    (as JUCE's parser does).

    One thing is mended rather than refused: a numeric character reference to a character XML
    1.0 forbids (a control character other than tab, line feed and carriage return, a surrogate,
    U+FFFE or U+FFFF) reads as U+FFFD. JUCE's writer spells such characters that way, and the
    states and presets it wrote must not be lost for it. */
namespace StrictXml
{
    /** Whether a document type declaration may stand in the document at all. */
    enum class DocumentType
    {
        refused,
        allowed
    };

    /** Most elements a document may hold, and so also how deep it may nest. What the plug-in
        writes holds a dozen or so; the XmlElement and ValueTree code that takes a document over
        recurses once per nesting level, so a document nested thousands deep would exhaust a
        host thread's stack. */
    inline constexpr int maximumElements = 512;

    /** Most attributes a document may hold in all. What the plug-in writes holds a few dozen;
        adding an attribute to a JUCE element looks through those it already has. */
    inline constexpr int maximumAttributes = 2048;

    /** Parses numBytes of UTF-8 text (an encoding named in the XML declaration is ignored, as
        JUCE's parser ignores it). Null for anything that is not one acceptable document. */
    std::unique_ptr<juce::XmlElement> parse (const char* utf8, size_t numBytes, DocumentType documentType);

    /** The text with every character that an XML 1.0 document cannot hold (control characters
        other than tab, line feed and carriage return, surrogates, U+FFFE and U+FFFF) replaced by
        U+FFFD. JUCE writes such a character as a character reference that XML forbids; what the
        plug-in writes passes through here, so that it writes only XML 1.0 and reads back
        exactly what it wrote. */
    juce::String withOnlyXmlCharacters (const juce::String& text);
} // namespace StrictXml
