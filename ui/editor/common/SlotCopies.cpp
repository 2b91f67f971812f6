#include "ui/editor/common/SlotCopies.h"

#include "state/slots/CompareSlotIndex.h"
#include "ui/toolkit/UiClock.h"

SlotCopies::SlotCopies (CompareSlots& compareSlots)
    : slots (compareSlots)
{
}

juce::String SlotCopies::slotPresetIdCopy (int slot) const
{
    return presetIds[clampSlot (slot)];
}

bool SlotCopies::slotDirtyCopy (int slot) const
{
    return dirty[clampSlot (slot)].load();
}

bool SlotCopies::slotHasBaselineCopy (int slot) const
{
    return hasBaseline[clampSlot (slot)].load();
}

void SlotCopies::setSlotPresetIdCopy (int slot, const juce::String& id)
{
    presetIds[clampSlot (slot)] = id;
}

void SlotCopies::adoptSlotStatus (int slot)
{
    adopt (slot, true);
}

void SlotCopies::adoptSlotFlags (int slot)
{
    adopt (slot, false);
}

void SlotCopies::adopt (int slot, bool includingPresetId)
{
    slot = clampSlot (slot);
    const auto status = slots.getSlotStatus (slot);

    if (includingPresetId)
        presetIds[slot] = status.presetId;

    dirty[slot] = status.dirty;
    hasBaseline[slot] = status.hasBaseline;
}

void SlotCopies::suppressDirtyDisplay (int ms)
{
    suppressedUntil.raiseTo (UiClock::now() + (juce::uint32) juce::jmax (ms, 1));
}

bool SlotCopies::isDirtyDisplaySuppressed() const
{
    return suppressedUntil.isPending (UiClock::now());
}

juce::uint32 SlotCopies::dirtyDisplaySuppressedUntil() const
{
    return suppressedUntil.get();
}

// JUCE 7 calls a parameter's listeners newest first, so for a change made through the parameter
// tree the editor hears of it before the processor has recomputed the slot's dirty flag. When
// the processor's flag then changes, it sends a change message, and the editor copies the flag
// again; whichever runs last sees the final value.
bool SlotCopies::copyLiveSlotDirtyFlag()
{
    if (isDirtyDisplaySuppressed())
        return false;

    const auto slot = slots.liveSlot();

    if (! hasBaseline[slot].load())
        return false;

    const auto processorDirty = slots.isDirty (slot);
    return dirty[slot].exchange (processorDirty) != processorDirty;
}
