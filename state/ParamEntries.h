#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The PARAM entries of a parameter state tree, as preset files and saved states hold them: an
// element of type PARAM with the properties "id" and "value". Entries may sit at any depth.

/** Appends tree itself when it is a PARAM entry, then every PARAM entry below it, depth first in
    document order. */
void collectParamEntries (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& entries);

/** True when tree itself or any descendant is a PARAM entry whose "id" equals id exactly. */
bool hasParamEntry (const juce::ValueTree& tree, const juce::String& id);

/** Appends a PARAM entry with this id and value to the tree's root when the tree has none yet. */
void ensureParamEntry (juce::ValueTree& tree, const juce::String& id, float value);
