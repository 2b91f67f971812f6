#pragma once

#include "state/slots/CompareSlots.h"
#include "state/slots/RaiseOnlyDeadline.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** The editor's copies of what the compare slots say about A (0) and B (1): each slot's preset
    id, dirty flag and baseline flag, and the window in which no dirty flag is copied (the
    parameter changes of a load or a switch are not edits). A slot argument below 0 means A,
    above 1 means B.

    Threads: the message thread, except copyLiveSlotDirtyFlag and what it reads, which any thread
    may run (the audio thread under automation): atomics only, no allocation, no lock. */
class SlotCopies
{
public:
    explicit SlotCopies (CompareSlots& slots);

    juce::String slotPresetIdCopy (int slot) const;
    bool slotDirtyCopy (int slot) const;
    bool slotHasBaselineCopy (int slot) const;

    /** The editor's own preset id for a slot, kept until the next adoptSlotStatus. */
    void setSlotPresetIdCopy (int slot, const juce::String& id);

    /** Takes the slot's preset id, dirty flag and baseline flag from the slots. */
    void adoptSlotStatus (int slot);

    /** Takes only the slot's dirty and baseline flags, keeping the editor's own preset id. */
    void adoptSlotFlags (int slot);

    /** Any thread: no dirty flag is copied for the next ms milliseconds. Never shortens a window. */
    void suppressDirtyDisplay (int ms);
    bool isDirtyDisplaySuppressed() const;

    /** The end of the window, on the toolkit's UiClock; 0 when there has been none. */
    juce::uint32 dirtyDisplaySuppressedUntil() const;

    /** Any thread: copies the live slot's dirty flag from the slots unless the copying is
        suppressed or the slot has no baseline; true when the copy changed. */
    bool copyLiveSlotDirtyFlag();

private:
    CompareSlots& slots;
    juce::String presetIds[2] { "Default", "Default" };
    std::atomic<bool> dirty[2] { false, false };
    // Read by copyLiveSlotDirtyFlag on any thread, so atomic like the dirty copies.
    std::atomic<bool> hasBaseline[2] { false, false };
    RaiseOnlyDeadline suppressedUntil; // on the toolkit's UiClock

    void adopt (int slot, bool includingPresetId);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotCopies)
};
