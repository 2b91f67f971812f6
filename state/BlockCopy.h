#pragma once

#include <juce_core/juce_core.h>

namespace BlockCopy
{
    /** target = source, also when source is empty. Not through MemoryBlock's copy assignment:
        for an empty block JUCE 7 hands null pointers to memcpy, which is undefined behaviour
        (copy construction has no such fault). */
    inline void assign (juce::MemoryBlock& target, const juce::MemoryBlock& source)
    {
        if (&target != &source)
            target.replaceAll (source.getData(), source.getSize()); // an empty source resets target
    }
} // namespace BlockCopy
