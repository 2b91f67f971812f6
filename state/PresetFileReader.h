#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** Reading preset files and the preset manifest from disk without trusting them. */
namespace PresetFileReader
{
    /** No preset, shipped preset or manifest comes near this size; anything larger is not ours. */
    inline constexpr size_t maxPresetFileBytes = 256 * 1024;

    /** A preset holds a root and a dozen PARAM elements, about fifteen '<' in all. JUCE's XML
        parser recurses once per nesting level, so a small file of nested tags can exhaust a host
        thread's stack; a document with more '<' than this is refused before it is parsed. */
    inline constexpr int maxPresetMarkupOpenings = 512;

    /** Reads the whole of file into bytes when it is a regular file of at most maxBytes.
        A FIFO, a device, a socket or a folder reads nothing (and is never waited on). A symbolic
        link to a regular file is read unless followSymbolicLinks is false. */
    bool readRegularFile (const juce::File& file, juce::MemoryBlock& bytes,
                          size_t maxBytes = maxPresetFileBytes, bool followSymbolicLinks = true);

    /** Decodes bytes as text the way JUCE reads a text file: a UTF-8 byte-order mark is dropped,
        UTF-16 with a byte-order mark is understood, and text that is not UTF-8 is read as
        Windows-1252. */
    juce::String decodeText (const juce::MemoryBlock& bytes);

    /** Parses preset XML held in memory, decoded as decodeText does, through GuardedXml: null
        for documents that JUCE's parser cannot take safely (among them those with more than
        maxPresetMarkupOpenings '<') and for anything that is not an XML document. A document
        type declaration is allowed, but one that names an external DTD or entity reads nothing. */
    std::unique_ptr<juce::XmlElement> parsePresetXml (const juce::MemoryBlock& bytes);
} // namespace PresetFileReader
