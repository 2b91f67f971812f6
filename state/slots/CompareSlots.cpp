// The two compare slots A (0) and B (1): switching, copying, resetting and their metadata. One
// slot is live in the parameters; the other exists only as its stored blob.
#include "state/slots/CompareSlots.h"

#include "engine/parameters/ParameterIds.h"
#include "state/NormalisedValue.h"
#include "state/StateTreeEdits.h"
#include "state/presets/DefaultPreset.h"
#include "state/slots/CompareSlotIndex.h"

#include <iterator>
#include <utility>

namespace
{
    constexpr const char* trackedParameterOrder[] {
        ParameterIds::inputGain, ParameterIds::toneTilt, ParameterIds::outputGain, ParameterIds::tubeMix,
        ParameterIds::tapeMix, ParameterIds::clipMode, ParameterIds::trafoOn, ParameterIds::globalMix,
        ParameterIds::outLowCutFreq, ParameterIds::outHighCutFreq, ParameterIds::tonePost
    };

    static_assert (std::size (trackedParameterOrder) == CompareSlots::numTrackedParameters);
} // namespace

//==============================================================================
CompareSlots::CompareSlots (LiveParameterTree& liveTreeToUse,
                            std::function<void()> requestUIUpdateToUse,
                            std::function<bool (const juce::String& presetId)> presetIdNamesAFileToUse)
    : liveTree (liveTreeToUse)
    , parameters (liveTreeToUse.parameters)
    , requestUIUpdate (std::move (requestUIUpdateToUse))
    , presetIdNamesAFile (std::move (presetIdNamesAFileToUse))
{
    for (int i = 0; i < numTrackedParameters; ++i)
    {
        trackedParamIds[i] = trackedParameterOrder[i];
        trackedParams[i] = parameters.getParameter (trackedParamIds[i]);
        trackedRules[i] = trackedValueRuleFor (trackedParamIds[i]);
    }

    for (int slot = 0; slot < 2; ++slot)
        for (int i = 0; i < numTrackedParameters; ++i)
            setBaselineValue (slot, i, 0.0f);
}

//==============================================================================
int CompareSlots::liveSlot() const
{
    return isStateA.load() ? 0 : 1;
}

juce::String CompareSlots::getSlotPresetPath (int slot) const
{
    const juce::ScopedLock lock (presetPathLock);
    return slotPresetPath[clampSlot (slot)];
}

void CompareSlots::setSlotPresetPath (int slot, const juce::String& presetId)
{
    const juce::ScopedLock lock (presetPathLock);
    slotPresetPath[clampSlot (slot)] = presetId;
}

bool CompareSlots::isDirty (int slot) const
{
    return slotDirty[clampSlot (slot)].load();
}

SlotStatus CompareSlots::getSlotStatus (int slot) const
{
    slot = clampSlot (slot);
    return { getSlotPresetPath (slot), slotDirty[slot].load(), slotHasBaseline[slot].load() };
}

const juce::String (&CompareSlots::getTrackedParamIds() const)[CompareSlots::numTrackedParameters]
{
    return trackedParamIds;
}

std::vector<float> CompareSlots::getSlotBaseline (int slot) const
{
    std::vector<float> baseline;
    baseline.reserve (numTrackedParameters);

    for (const auto& value : slotBaseline[clampSlot (slot)])
        baseline.push_back (value.load());

    return baseline;
}

//==============================================================================
void CompareSlots::switchToA()
{
    switchTo (0);
}

void CompareSlots::switchToB()
{
    switchTo (1);
}

void CompareSlots::switchTo (int slot)
{
    const LiveParameterTree::ScopedChange change (liveTree);

    if (liveSlot() == slot)
        return;

    // The other slot's values arrive one parameter at a time; tracked, each would recompute the
    // live slot's dirty flag against a baseline that is not yet settled.
    suppressDirtyTracking();
    storeLiveValues (1 - slot);

    // The slot is live before its values arrive: whatever their notifications reach (the
    // listener once the suppression has run out, a host saving from them) then takes half of
    // them for the incoming slot, which is settled below, never for the slot just stored.
    isStateA = (slot == 0);

    // An empty or unreadable blob leaves the live values: the slot starts from the one left.
    loadStateBlob (copyOfStoredBlob (slot));

    captureBaselineIfMissing (slot);
    updateDirtyFlag (slot);
    clearDirtySuppression();
    requestUIUpdate();
}

//==============================================================================
bool CompareSlots::copySlot (int fromSlot, int toSlot)
{
    fromSlot = clampSlot (fromSlot);
    toSlot = clampSlot (toSlot);

    if (fromSlot == toSlot)
        return true;

    const LiveParameterTree::ScopedChange change (liveTree);
    SlotRecord record;
    return getSlotRecord (fromSlot, record) && setSlotRecord (toSlot, record);
}

bool CompareSlots::getSlotRecord (int slot, SlotRecord& record)
{
    slot = clampSlot (slot);
    const juce::ScopedLock stateLock (liveTree.getStateLock());

    SlotRecord copy;

    if (! getSlotState (slot, copy.state))
        return false;

    copy.presetId = DefaultPreset::orDefault (getSlotPresetPath (slot));

    copy.dirty = slotDirty[slot].load();
    copy.hasBaseline = slotHasBaseline[slot].load();
    copy.baseline = getSlotBaseline (slot);
    record = std::move (copy);
    return true;
}

bool CompareSlots::setSlotRecord (int slot, const SlotRecord& record)
{
    const LiveParameterTree::ScopedChange change (liveTree);

    if (! setSlotState (slot, record.state))
        return false;

    setSlotMeta (slot, record.presetId, record.dirty, record.hasBaseline, record.baseline);
    return true;
}

bool CompareSlots::resetSlotToDefaults (int slot)
{
    slot = clampSlot (slot);
    const LiveParameterTree::ScopedChange change (liveTree);

    auto tree = parameters.copyState();
    StateTree::resetParamValuesToDefaults (tree, parameters);
    StateTree::sanitiseStateTree (tree);

    juce::MemoryBlock defaults;

    if (! StateTree::serialiseStateTree (tree, defaults))
        return false;

    if (! setSlotState (slot, defaults))
        return false;

    if (slot == liveSlot())
        captureBaseline (slot);
    else
        slotHasBaseline[slot] = false;

    setSlotPresetPath (slot, DefaultPreset::id);
    slotDirty[slot] = false;
    requestUIUpdate();
    return true;
}

//==============================================================================
void CompareSlots::setSlotMeta (int slot, const juce::String& presetId, bool dirty, bool hasBaseline, const std::vector<float>& baseline)
{
    slot = clampSlot (slot);
    const LiveParameterTree::ScopedChange change (liveTree);

    // "Default" is the last resort even when no file has that name.
    setSlotPresetPath (slot, DefaultPreset::firstThatNamesAFile (DefaultPreset::orDefault (presetId), presetIdNamesAFile).value_or (DefaultPreset::bareName));
    slotDirty[slot] = dirty;
    slotHasBaseline[slot] = hasBaseline;

    for (size_t i = 0; i < (size_t) numTrackedParameters; ++i)
        setBaselineValue (slot, (int) i, i < baseline.size() ? clampNormalised (baseline[i]) : 0.0f);

    requestUIUpdate();
}

void CompareSlots::restoreSlotFlags (int slot, bool dirty, bool hasBaseline, const std::array<float, numTrackedParameters>& baseline)
{
    slot = clampSlot (slot);
    slotDirty[slot] = dirty;
    slotHasBaseline[slot] = hasBaseline;

    for (size_t i = 0; i < baseline.size(); ++i)
        setBaselineValue (slot, (int) i, baseline[i]);
}

//==============================================================================
void CompareSlots::makeRestoredSlotLive (int slot)
{
    slot = clampSlot (slot);
    const LiveParameterTree::ScopedChange change (liveTree);
    isStateA = (slot == 0);

    // An empty blob leaves the live values as they are.
    loadStateBlob (copyOfStoredBlob (slot));

    captureBaselineIfMissing (slot);
    updateDirtyFlag (slot);
    clearDirtySuppression();
}

void CompareSlots::fillInactiveSlotOnFirstActivation()
{
    // Only the first activation has anything to do; the later ones take no lock.
    if (slotsInitialised.load())
        return;

    const LiveParameterTree::ScopedChange change (liveTree);

    if (slotsInitialised.load())
        return;

    const auto inactive = 1 - liveSlot();

    if (copyOfStoredBlob (inactive).isEmpty())
        storeLiveValues (inactive);

    slotsInitialised = true;
}

bool CompareSlots::areSlotsInitialised() const
{
    return slotsInitialised.load();
}
