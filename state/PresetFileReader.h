#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading preset files and the preset manifest from disk without trusting them. */
namespace PresetFileReader
{
    /** No preset, shipped preset or manifest comes near this size; anything larger is not ours. */
    inline constexpr size_t maxPresetFileBytes = 256 * 1024;

    /** A preset holds a root and a dozen PARAM elements. JUCE's XML parser recurses once per
        nesting level, so a small file of nested tags can exhaust a host thread's stack; a
        document with more elements than this is refused before it is parsed. */
    inline constexpr int maxPresetElements = 512;

    /** Reads the whole of file into bytes when it is a regular file of at most maxBytes.
        A FIFO, a device, a socket or a folder reads nothing (and is never waited on). A symbolic
        link to a regular file is read unless followSymbolicLinks is false. */
    bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes,
                          size_t maxBytes = maxPresetFileBytes, bool followSymbolicLinks = true);

    /** Decodes bytes as text the way JUCE reads a text file: a UTF-8 byte-order mark is dropped,
        UTF-16 with a byte-order mark is understood, and text that is not UTF-8 is read as
        Windows-1252. */
    juce::String decodeText (const juce::MemoryBlock& bytes);

    /** Parses preset XML held in memory. The parser is given text only, never a file, so a
        DOCTYPE that names an external DTD or entity reads nothing. Documents that JUCE's parser
        cannot take safely give null: those that declare their own entities (expanded
        recursively, without limit), hold a processing instruction after the XML declaration
        (which can make it loop for ever), end inside a hexadecimal character reference (which
        makes it read past the text) or hold more than maxPresetElements elements. So does
        anything that is not an XML document. */
    std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::MemoryBlock& bytes);
} // namespace PresetFileReader
