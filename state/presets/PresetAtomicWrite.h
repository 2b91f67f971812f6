#pragma once

#include <juce_core/juce_core.h>

/** Replacing a file's content so that a reader only ever sees the old or the new file whole. */
namespace PresetAtomicWrite
{
    enum class Outcome
    {
        written,
        cannotOpenTemporary,
        writeFailed,
        replaceFailed
    };

    /** Writes the bytes to a temporary file in target's folder and renames it over target. Target
        is touched only when the temporary file holds every byte (a short write, which JUCE's
        FileOutputStream does not report, counts as a failed write); the temporary file never
        outlives the call. Its name is hidden and does not end in ".velquin", so one left by a
        crash is never taken for a preset; it is never longer than 255 bytes, whatever target's name.
        The caller makes sure the folder exists. */
    Outcome replaceWithBytes (const juce::File& target, const void* data, size_t size, size_t bufferSize);
} // namespace PresetAtomicWrite

/** Writes size bytes to file through a temporary file and a rename, creating the file's folder
    when needed. True when the file then exists with exactly size bytes; false for no data. */
bool writeBytesAtomically (const juce::File& file, const void* data, size_t size);
