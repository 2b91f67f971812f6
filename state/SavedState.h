#pragma once

#include <juce_core/juce_core.h>

#include <optional>

class CompareSlots;

/** The state the host stores with its project: both compare slots, which one is live, the
    keyboard-shortcut flag, the bypass and each slot's preset id, dirty flag and baseline, as one
    XML document in copyXmlToBinary's wrapper. Only the document format lives here: the slots keep
    their own values and locks, and the processor its flags.

    Both directions run on the thread the host chooses, possibly while audio runs; neither
    touches the audio path. Each is one step under the state lock (LiveParameterTree): a save
    never sees part of a restore. */
namespace SavedState
{
    /** The processor's own values that the document carries beside the slots. */
    struct HostFlags
    {
        bool uiShortcutsEnabled = true;
        bool globalBypassOn = false;
    };

    /** Replaces destData with the document. Brings the live slot's stored blob up to date with
        the live parameters first, and gives the live slot a baseline and a current dirty flag,
        so that restoring what is written here and writing again gives the same bytes. */
    void write (CompareSlots& slots, const HostFlags& flags, juce::MemoryBlock& destData);

    /** Restores the slots from a document; the flags it carries are returned for the processor
        to take, inside a change of its own around this call so that they belong to the same
        step. Nothing (and no change) when the bytes hold no document of this format. */
    std::optional<HostFlags> restore (CompareSlots& slots, const void* data, int sizeInBytes);
} // namespace SavedState
