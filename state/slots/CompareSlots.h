#pragma once

#include "state/LiveParameterTree.h"
#include "state/presets/DefaultPreset.h"
#include "state/slots/RaiseOnlyDeadline.h"
#include "state/slots/SlotRecord.h"
#include "state/slots/TrackedValueComparison.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

/** The editor's view of one compare slot, taken at one moment. */
struct SlotStatus
{
    juce::String presetId;
    bool dirty = false;
    bool hasBaseline = false;
};

/** The two compare slots A (0) and B (1) of one plug-in instance. One slot is live in the
    parameters; the other exists only as its stored blob (a parameter tree serialised with
    copyXmlToBinary). Each slot also carries a preset id, a baseline (the values of the tracked
    parameters when its preset was loaded) and a dirty flag (the live values differ from the
    baseline). A slot argument below 0 means A, above 1 means B.

    Threads: the slot operations run on the message thread, the first-activation fill on the
    host's activation thread, the saved state's reads and writes on the host's state thread.
    Each operation that changes the slots or the live parameters is one change of the state
    (LiveParameterTree::ScopedChange), so a save on another thread sees it whole. stateBlobLock
    guards the blobs and presetPathLock the preset ids: both come last in the lock order that
    LiveParameterTree describes, held only to copy a value in or out. parameterChanged runs on
    whichever thread changed a tracked parameter, the host's audio thread under automation
    included: everything it reaches is atomic, takes no lock and allocates nothing.

    The slots reach the plug-in around them only through the two functions their constructor is
    given: requestUIUpdate (wait-free, any thread) and presetIdNamesAFile (message thread). */
class CompareSlots
{
public:
    static constexpr int numTrackedParameters = 11;

    CompareSlots (LiveParameterTree& liveTree,
                  std::function<void()> requestUIUpdate,
                  std::function<bool (const juce::String& presetId)> presetIdNamesAFile);

    //==============================================================================
    /** The live parameters and the state lock the slots share with the preset store. */
    LiveParameterTree& getLiveTree() { return liveTree; }

    /** 0 while A is live, else 1. Any thread. */
    int liveSlot() const;

    juce::String getSlotPresetPath (int slot) const;
    void setSlotPresetPath (int slot, const juce::String& presetId);

    /** Any thread, the audio thread included. */
    bool isDirty (int slot) const;

    /** The slot's preset id and flags, read one after the other. Message thread. */
    SlotStatus getSlotStatus (int slot) const;

    std::vector<float> getSlotBaseline (int slot) const;

    /** The tracked parameters' ids, in the order of every baseline list. */
    const juce::String (&getTrackedParamIds() const)[numTrackedParameters];

    //==============================================================================
    void switchToA();
    void switchToB();
    bool copySlot (int fromSlot, int toSlot);
    bool resetSlotToDefaults (int slot);

    /** Stores a slot blob (loading it when the slot is live); refuses anything that is not a
        blob of the live parameter tree's type. */
    bool setSlotState (int slot, const juce::MemoryBlock& blob);

    /** A slot blob of the slot: the live parameters for the live slot, the stored bytes otherwise. */
    bool getSlotState (int slot, juce::MemoryBlock& blob);

    bool isValidStateBlob (const juce::MemoryBlock& blob);

    /** Sets a slot's preset id (one that names no file becomes the default preset's), flags and
        baseline (clamped to 0..1, missing values 0). */
    void setSlotMeta (int slot, const juce::String& presetId, bool dirty, bool hasBaseline, const std::vector<float>& baseline);

    /** The whole slot, as a copy takes it: its blob as getSlotState gives it, its preset id
        trimmed (the default preset's for none), flags and baseline. False, with the record as it
        was, when getSlotState refuses the slot. */
    bool getSlotRecord (int slot, SlotRecord& record);

    /** Puts a record into a slot as a paste does: its blob as setSlotState takes it, then the
        rest as setSlotMeta does. False, with the slot as it was, when the blob is refused. */
    bool setSlotRecord (int slot, const SlotRecord& record);

    /** Serialises the live parameters, sanitised, into a slot blob. */
    bool captureLiveState (juce::MemoryBlock& blob);

    /** Makes a slot blob the live state, keeping the live bypass; false when it does not parse.
        A blob of another tree type gives its values under the live type. */
    bool loadStateBlob (const juce::MemoryBlock& blob);

    /** Rewrites a stored blob migrated, reduced and sanitised, under the live tree's type. An
        unparsable blob is left alone, and the result is then false. */
    bool migrateStoredState (juce::MemoryBlock& blob);

    /** The slot half of loading a preset into the live slot: applyPreset (the preset store's
        load of the file) sets the live parameters; then the live bypass is put back as it was,
        and the live slot takes the preset's id and a fresh baseline, so it is clean. False, with
        the slot as it was, when applyPreset changed nothing. */
    bool loadPresetIntoLiveSlot (const juce::String& presetId, const std::function<bool()>& applyPreset);

    /** A copy of the slot's stored blob, taken under its lock. The live slot's is stale while it
        is live. */
    juce::MemoryBlock copyOfStoredBlob (int slot);

    /** First step of every activation: gives the inactive slot a copy of the live values once,
        unless a saved state was restored before. */
    void fillInactiveSlotOnFirstActivation();

    /** Whether the first activation's fill has run or a saved state has been restored. */
    bool areSlotsInitialised() const;

    //==============================================================================
    // Dirty tracking.

    /** The index of a tracked parameter in the order of every baseline list, or -1. The id the
        parameter tree hands its listeners is the parameter's own paramID, so it is recognised by
        its address first, without reading a character: the listener runs on the audio thread
        under automation, once per change of every tracked parameter. Any other string that
        spells a tracked id is found by comparing the text. Any thread. */
    int trackedIndexOf (const juce::String& parameterID) const noexcept;

    /** The parameter listener: recomputes the live slot's dirty flag when the tracked parameter
        with this index changed (-1: not a tracked one, nothing happens), unless tracking is
        suppressed. Any thread, the audio thread included. */
    void parameterChanged (int trackedIndex);

    /** Recomputes the slot's dirty flag: dirty when any tracked parameter differs from the
        slot's baseline. The tracked parameter with the index changedFirst, when given, is
        compared first, so that a change that makes the slot dirty is found at once. */
    void updateDirtyFlag (int slot, int changedFirst = -1);
    void captureBaseline (int slot);
    void captureBaselineIfMissing (int slot);
    void suppressDirtyTracking();
    void clearDirtySuppression();
    bool isDirtyTrackingSuppressed() const;

    //==============================================================================
    // What the saved state writes and restores.

    /** Brings the live slot's stored blob up to date with the live parameters and returns copies
        of both blobs, A then B, in one step of the state. In the middle of a change (a host saving
        from a notification the change sent) nothing is stored: the live slot's copy then holds
        the live values as they stand. */
    std::array<juce::MemoryBlock, 2> storeLiveSlotAndCopyBlobs();

    /** Swaps in the blobs of a restored state (null: the slot keeps its blob, migrated) and
        marks the slots initialised in the same change, so that the first activation's fill
        cannot come between and put the live values into a slot restored as empty. */
    void restoreBlobs (juce::MemoryBlock* blobA, juce::MemoryBlock* blobB);

    /** A slot's flags and baseline as a saved state holds them, stored as read. Takes no lock:
        each is an atomic, and a restore makes the call inside its change. */
    void restoreSlotFlags (int slot, bool dirty, bool hasBaseline, const std::array<float, numTrackedParameters>& baseline);

    /** Makes the slot live as a restore does: loads its stored blob (an empty one leaves the
        live values), gives it a baseline when it has none, recomputes its dirty flag and ends
        the suppression window. */
    void makeRestoredSlotLive (int slot);

private:
    //==============================================================================
    void switchTo (int slot);

    /** Makes the live values the slot's stored blob. */
    void storeLiveValues (int slot);

    juce::ValueTree copyOfLiveTree(); // with every parameter's value written in

    /** A tree read from a stored or restored slot blob as it is loaded: cut-filter values
        migrated, reduced to what binds to a parameter, sanitised, of the live tree's type. */
    juce::ValueTree migratedAndReduced (juce::ValueTree tree);

    void setBaselineValue (int slot, int trackedIndex, float normalised);

    //==============================================================================
    LiveParameterTree& liveTree;
    juce::AudioProcessorValueTreeState& parameters;
    const std::function<void()> requestUIUpdate;
    const std::function<bool (const juce::String& presetId)> presetIdNamesAFile;

    juce::MemoryBlock stateBlobA, stateBlobB;
    juce::SpinLock stateBlobLock;
    std::atomic<bool> isStateA { true };
    std::atomic<bool> slotsInitialised { false };

    juce::String slotPresetPath[2] { DefaultPreset::id, DefaultPreset::id };
    std::atomic<bool> slotDirty[2] { false, false };
    std::atomic<bool> slotHasBaseline[2] { false, false };
    std::atomic<float> slotBaseline[2][numTrackedParameters] {};

    // Each baseline value's compare key, kept beside it so that the listener works out only the
    // key of the value that changed. Written only through setBaselineValue.
    std::atomic<double> slotBaselineKey[2][numTrackedParameters] {};

    // The parameters whose changes count for the dirty flags, in the order of every baseline list.
    juce::String trackedParamIds[numTrackedParameters];
    juce::RangedAudioParameter* trackedParams[numTrackedParameters] {};

    // How each tracked parameter's values are compared, worked out once so the listener does no
    // lookups by id on the audio thread.
    TrackedValueRule trackedRules[numTrackedParameters] {};

    RaiseOnlyDeadline dirtySuppressUntilMs; // on juce::Time::getMillisecondCounter()
    juce::CriticalSection presetPathLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompareSlots)
};
