// The two compare slots A (0) and B (1): switching, copying, resetting and their metadata. One
// slot is live in the parameters; the other exists only as its stored blob.
#include "engine/QelAudioProcessor.h"
#include "state/slots/CompareSlotIndex.h"
#include "state/NormalisedValue.h"
#include "state/StateTreeEdits.h"

//==============================================================================
int QelAudioProcessor::liveSlot() const
{
    return isStateA.load() ? 0 : 1;
}

juce::String QelAudioProcessor::getSlotPresetPath (int slot) const
{
    const juce::ScopedLock lock (presetPathLock);
    return slotPresetPath[clampSlot (slot)];
}

void QelAudioProcessor::setSlotPresetPath (int slot, const juce::String& presetId)
{
    const juce::ScopedLock lock (presetPathLock);
    slotPresetPath[clampSlot (slot)] = presetId;
}

std::vector<float> QelAudioProcessor::getSlotBaseline (int slot) const
{
    std::vector<float> baseline;
    baseline.reserve (numTrackedParameters);

    for (const auto& value : slotBaseline[clampSlot (slot)])
        baseline.push_back (value.load());

    return baseline;
}

//==============================================================================
void QelAudioProcessor::switchToA()
{
    switchTo (0);
}

void QelAudioProcessor::switchToB()
{
    switchTo (1);
}

void QelAudioProcessor::switchTo (int slot)
{
    if (liveSlot() == slot)
        return;

    const auto leaving = 1 - slot;

    // The other slot's values arrive one parameter at a time while isStateA still names the slot
    // being left; tracked, each would recompute that slot's dirty flag against its baseline.
    suppressDirtyTracking();

    {
        const juce::SpinLock::ScopedLockType lock (stateBlobLock);
        captureLiveState (leaving == 0 ? stateBlobA : stateBlobB);
    }

    const auto incoming = copyOfStoredBlob (slot);

    // An empty or unreadable blob leaves the live values: the slot starts from the one left.
    loadStateBlob (incoming);

    isStateA = (slot == 0);
    captureBaselineIfMissing (slot);
    updateDirtyFlag (slot);
    clearDirtySuppression();
    requestUIUpdate();
}

//==============================================================================
bool QelAudioProcessor::copySlot (int fromSlot, int toSlot)
{
    fromSlot = clampSlot (fromSlot);
    toSlot = clampSlot (toSlot);

    if (fromSlot == toSlot)
        return true;

    juce::MemoryBlock blob;

    if (! getSlotState (fromSlot, blob))
        return false;

    const auto baseline = getSlotBaseline (fromSlot);

    if (! setSlotState (toSlot, blob))
        return false;

    setSlotMeta (toSlot, getSlotPresetPath (fromSlot), slotDirty[fromSlot].load(), slotHasBaseline[fromSlot].load(), baseline);
    return true;
}

bool QelAudioProcessor::resetSlotToDefaults (int slot)
{
    slot = clampSlot (slot);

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

    setSlotPresetPath (slot, "Factory/Default");
    slotDirty[slot] = false;
    requestUIUpdate();
    return true;
}

//==============================================================================
void QelAudioProcessor::setSlotMeta (int slot, const juce::String& presetId, bool dirty, bool hasBaseline, const std::vector<float>& baseline)
{
    slot = clampSlot (slot);

    auto id = presetId.trim();

    if (id.isEmpty())
        id = "Factory/Default";

    if (! presetIdNamesAFile (id))
        id = presetIdNamesAFile ("Factory/Default") ? "Factory/Default" : "Default";

    setSlotPresetPath (slot, id);
    slotDirty[slot] = dirty;
    slotHasBaseline[slot] = hasBaseline;

    for (size_t i = 0; i < (size_t) numTrackedParameters; ++i)
        slotBaseline[slot][i] = i < baseline.size() ? clampNormalised (baseline[i]) : 0.0f;

    requestUIUpdate();
}

bool QelAudioProcessor::presetIdNamesAFile (const juce::String& presetId) const
{
    return presetManager != nullptr && presetManager->resolvePresetFile (presetId).existsAsFile();
}

//==============================================================================
void QelAudioProcessor::fillInactiveSlotOnFirstActivation()
{
    const juce::SpinLock::ScopedLockType lock (stateBlobLock);

    if (slotsInitialised.load())
        return;

    auto& inactive = isStateA.load() ? stateBlobB : stateBlobA;

    if (inactive.isEmpty())
        captureLiveState (inactive);

    slotsInitialised = true;
}
