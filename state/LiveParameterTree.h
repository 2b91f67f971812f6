#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

/** The only way the live parameter tree is written once the processor is built: by the host's
    restores, the compare slots and the preset loads alike.

    The host saves and restores on a thread of its own, at any moment, while the editor loads
    presets on the message thread; a restore replaces the tree. What keeps both sides safe is the
    tree's own lock, which JUCE takes only inside copyState and replaceState: reading
    parameters.state directly, or writing it through getParameterAsValue (whose Value also joins
    the tree's listener list), races with the host and corrupts the heap. So every change is made
    on a flushed copy, and the copy then replaces the live tree.

    Replacing the tree sets each parameter whose value it changes, notifying the host and the
    parameter listeners on the calling thread while the tree's lock is held: no listener may take
    stateBlobLock, which is always taken before the tree's lock. Never on the audio thread. */
namespace LiveParameterTree
{
    /** The live tree's type ("QELParamsV3_RESET"), given to it at construction. It never changes:
        every tree that replaces the live one is retyped to it first, so a tree read from a slot
        or a preset can be checked against it without a copy of the live tree. */
    const juce::Identifier& type();

    /** Makes the tree that makeTree builds from a flushed copy of the live tree the live tree. An
        invalid tree leaves the live tree as it is; the result tells whether it was replaced.
        Copying and replacing each take the tree's lock, but not as one step: whatever changes
        in between (a restore on the host's thread, automation) gives way to the new tree, so
        makeTree does no more than edit trees. */
    bool replace (juce::AudioProcessorValueTreeState& parameters, const std::function<juce::ValueTree (juce::ValueTree flushedCopy)>& makeTree);
} // namespace LiveParameterTree
