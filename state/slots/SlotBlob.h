#pragma once

#include <juce_data_structures/juce_data_structures.h>

// A slot blob: a parameter tree serialised with copyXmlToBinary, as each compare slot and the
// editor's clipboard hold one. Blobs may come from anywhere (a saved project, another instance
// through the clipboard), so they are read strictly (StateXml::parseBinary, StateTree::fromXml).
namespace SlotBlob
{
    /** The tree the blob holds, of whatever type; an invalid tree when it is empty or does not
        read as one complete document. */
    juce::ValueTree treeOf (const juce::MemoryBlock& blob);

    /** The tree the blob holds when it is one of the live parameter tree's type; an invalid tree
        otherwise (a whole saved state, another plug-in's tree, damaged bytes). */
    juce::ValueTree liveTypeTreeOf (const juce::MemoryBlock& blob);

    /** Whether the blob holds a tree of the live type: what a slot and the clipboard take. */
    bool holdsLiveTypeTree (const juce::MemoryBlock& blob);
} // namespace SlotBlob
