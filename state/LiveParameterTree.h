#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

/** The live parameter tree of one plug-in instance, and the lock that makes each change of the
    plug-in's state one step. Once the processor is built the tree is written only through
    replace: by the host's restores, the compare slots and the preset loads alike.

    The host saves and restores on a thread of its own, at any moment, while the editor loads
    presets on the message thread; a restore replaces the tree. JUCE takes the tree's own lock only
    inside copyState and replaceState: reading parameters.state directly, or writing it through
    getParameterAsValue (whose Value also joins the tree's listener list), races with the host and
    corrupts the heap. So every change is made on a flushed copy, and the copy then replaces the
    live tree.

    Locks, in the one order in which they are taken (a thread holding one never waits for one
    above it):
    1. stateLock: recursive, never taken on the audio thread. Every change of the state (a
       restore, a slot switch, copy, reset or paste, a preset load, the first activation's fill,
       each replacement of the tree) holds it from start to end as a ScopedChange, and every save
       holds it throughout: a save on another thread sees the whole state before a change or the
       whole state after it.
    2. The tree's own lock (recursive), taken by JUCE inside copyState, replaceState and the
       tree's timer on the message thread. replaceState sets each parameter whose value it
       changes while holding it, which notifies the parameter listeners and the host on the
       calling thread: JUCE's VST3 client calls the host's performEdit from there.
    3. The compare slots' stateBlobLock and presetPathLock: leaves, each held only to copy a blob
       or a preset id in or out, never across a call that reaches anything else.

    A host may call getState or setState from such a notification, on the thread that makes the
    change. It finds locks 1 and 2 already held by that thread and lock 3 free, so it waits
    neither for itself nor for a thread that waits for it (an autosave on a worker waits in lock 1
    until the change is done). Such a save writes the change half done, as the parameters
    stand, and stores nothing (isChanging). Such a restore runs when the change is done
    (runAfterChange): replacing the tree from inside JUCE's own replacement would leave
    parameters bound to nodes of the tree being replaced. A restore asked for from a notification
    of such a late restore is refused. */
class LiveParameterTree
{
public:
    explicit LiveParameterTree (juce::AudioProcessorValueTreeState& parameters);

    /** The live tree's type ("QELParamsV3_RESET"), given to it at construction. It never changes:
        every tree that replaces the live one is retyped to it first, so a tree read from a slot
        or a preset can be checked against it without a copy of the live tree. */
    static const juce::Identifier& type();

    /** One change of the state: holds the state lock while it lives. Changes nest; when the
        outermost one ends, the restores a host asked for during it run, each a change of its own. */
    class ScopedChange
    {
    public:
        explicit ScopedChange (LiveParameterTree& tree);
        ~ScopedChange();

    private:
        LiveParameterTree& tree;
        const juce::ScopedLock lock;

        JUCE_DECLARE_NON_COPYABLE (ScopedChange)
    };

    /** Held by every save from start to end. */
    const juce::CriticalSection& getStateLock() const noexcept { return stateLock; }

    /** Whether this thread is in the middle of a change. Only meaningful with the state lock
        held, which no other thread can then hold. */
    bool isChanging() const noexcept;

    /** Runs job once the change this thread is making is done, as a step after it, still under
        the state lock. Only while isChanging. job must not throw. False, with job dropped, while
        the jobs of a change run: a restore run after a change notifies the host of every value it
        sets (the VST3 client mutes those notifications only inside its own setState), and a host
        that restores from each of them would otherwise never stop. */
    bool runAfterChange (std::function<void()> job);

    /** Makes the tree that makeTree builds from a flushed copy of the live tree the live tree, as
        one change. An invalid tree leaves the live tree as it is; the result tells whether it was
        replaced. Between the copy and the replacement only automation can move a parameter, and
        it gives way to the new tree, so makeTree does no more than edit trees. */
    bool replace (const std::function<juce::ValueTree (juce::ValueTree flushedCopy)>& makeTree);

    juce::AudioProcessorValueTreeState& parameters;

private:
    juce::CriticalSection stateLock;
    int changeDepth = 0;                            // guarded by stateLock
    std::vector<std::function<void()>> afterChange; // guarded by stateLock
    bool runningAfterChange = false;                // guarded by stateLock

    JUCE_DECLARE_NON_COPYABLE (LiveParameterTree)
};
