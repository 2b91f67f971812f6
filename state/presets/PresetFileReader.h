#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading preset files and the preset manifest from disk without trusting them. */
namespace PresetFileReader
{
    /** No preset, shipped preset or manifest comes near this size; anything larger is not ours. */
    inline constexpr size_t maxPresetFileBytes = 256 * 1024;

    /** Reads the whole of file into bytes when it is a regular file of at most maxBytes.
        A FIFO, a device, a socket or a folder reads nothing (and is never waited on). A symbolic
        link to a regular file is read unless followSymbolicLinks is false. */
    bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes,
                          size_t maxBytes = maxPresetFileBytes, bool followSymbolicLinks = true);

    /** Decodes bytes as text the way JUCE reads a text file: a UTF-8 byte-order mark is dropped,
        UTF-16 with a byte-order mark is understood (surrogate pairs included), and text that is
        not UTF-8 is read as Windows-1252. The text ends at its first zero character. */
    juce::String decodeText (const juce::MemoryBlock& bytes);

    /** Parses preset XML held in memory, decoded as decodeText does, through StrictXml: null for
        anything that is not one complete, well-formed document within StrictXml's limits. Blanks
        (space, tab, line ends) before the document, and blanks and zero characters after it,
        are ignored, as hand-edited files have them; other text outside the root element, or a
        zero character anywhere else (which would end the text early), is refused. A document
        type declaration is allowed; it never makes anything else be read, and a document that
        declares or refers to an entity is refused. */
    std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::MemoryBlock& bytes);
} // namespace PresetFileReader
