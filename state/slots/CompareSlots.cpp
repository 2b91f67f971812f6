// The two compare slots A (0) and B (1): switching, copying, resetting, their metadata, their
// stored blobs and their dirty tracking. One slot is live in the parameters; the other exists only
// as its stored blob.
#include "state/slots/CompareSlots.h"

#include "engine/parameters/ParameterIds.h"
#include "state/BlockCopy.h"
#include "state/LiveParameterTree.h"
#include "state/NormalisedValue.h"
#include "state/presets/DefaultPreset.h"
#include "state/slots/CompareSlotIndex.h"
#include "state/slots/SlotBlob.h"
#include "state/StateTreeEdits.h"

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

    // Long enough to cover reading the eleven values; captureBaseline clears it as soon as it is done.
    constexpr std::uint32_t suppressionMs = 200;

    // A parameter's normalised value, its default when it is NaN (a host can set one through its
    // controller): the saved state writes such a parameter as its default, and what a slot is
    // compared with must be what a restore brings back.
    float currentNormalised (const juce::RangedAudioParameter& parameter) noexcept
    {
        const auto value = parameter.getValue();
        return std::isnan (value) ? parameter.getDefaultValue() : value;
    }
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

//==============================================================================
// Slot blobs: the parameter tree of a compare slot serialised with copyXmlToBinary, and the
// moves between them and the live parameters.
juce::MemoryBlock CompareSlots::copyOfStoredBlob (int slot)
{
    // Copied by construction, which is safe for an empty block (see BlockCopy).
    const juce::SpinLock::ScopedLockType lock (stateBlobLock);
    return slot == 0 ? stateBlobA : stateBlobB;
}

juce::ValueTree CompareSlots::copyOfLiveTree()
{
    // JUCE writes a parameter's value into the tree only when the parameter changes, so a value
    // a restored slot spelled otherwise (out of range, inside an OFF zone, on an element that is
    // not a PARAM) would stay as read or not depending on what the parameter held before.
    auto tree = parameters.copyState();
    StateTree::writeParameterValues (tree, parameters);
    return tree;
}

juce::ValueTree CompareSlots::migratedAndReduced (juce::ValueTree tree)
{
    StateTree::migrateFilterOffSentinels (tree);
    auto reduced = StateTree::reduceToBoundParameters (tree, parameters);
    StateTree::sanitiseStateTree (reduced);

    // A slot an older version stored under another tree type keeps its values, as an older
    // preset does, but never its type: were the live tree to take it, every preset and slot of
    // this plug-in would count as foreign from then on.
    const auto& liveType = LiveParameterTree::type();
    return reduced.hasType (liveType) ? reduced : StateTree::retyped (reduced, liveType);
}

bool CompareSlots::captureLiveState (juce::MemoryBlock& blob)
{
    auto tree = copyOfLiveTree();
    StateTree::sanitiseStateTree (tree);
    return StateTree::serialiseStateTree (tree, blob);
}

bool CompareSlots::loadStateBlob (const juce::MemoryBlock& blob)
{
    const auto read = SlotBlob::treeOf (blob);

    if (! read.isValid())
        return false;

    auto tree = migratedAndReduced (read);

    // The bypass belongs to the processor: whatever the slot held, the live bypass stays.
    liveTree.replace ([&tree] (juce::ValueTree live)
                      {
                          StateTree::carryOverParam (live, tree, ParameterIds::bypassOn);
                          return tree; });
    requestUIUpdate();
    return true;
}

bool CompareSlots::loadPresetIntoLiveSlot (const juce::String& presetId, const std::function<bool()>& applyPreset)
{
    const LiveParameterTree::ScopedChange change (liveTree);
    auto* bypass = parameters.getParameter (ParameterIds::bypassOn);
    const auto wasBypassed = bypass != nullptr && bypass->getValue() > 0.5f;
    const auto live = liveSlot();

    if (! applyPreset())
        return false;

    // As with a slot's values: whatever the preset held, the live bypass stays.
    if (bypass != nullptr)
        if (const auto wanted = wasBypassed ? 1.0f : 0.0f; bypass->getValue() != wanted)
            bypass->setValueNotifyingHost (wanted);

    setSlotPresetPath (live, presetId);
    captureBaseline (live);
    return true;
}

bool CompareSlots::migrateStoredState (juce::MemoryBlock& blob)
{
    const auto tree = SlotBlob::treeOf (blob);

    if (! tree.isValid())
        return false;

    if (const auto xml = migratedAndReduced (tree).createXml())
    {
        juce::MemoryBlock migrated;
        juce::AudioProcessor::copyXmlToBinary (*xml, migrated);
        blob.swapWith (migrated);
    }

    return true;
}

bool CompareSlots::isValidStateBlob (const juce::MemoryBlock& blob)
{
    return SlotBlob::holdsLiveTypeTree (blob);
}

//==============================================================================
bool CompareSlots::setSlotState (int slot, const juce::MemoryBlock& blob)
{
    slot = clampSlot (slot);

    const auto read = SlotBlob::liveTypeTreeOf (blob);

    if (! read.isValid())
        return false;

    // Stored reduced and sanitised but not migrated; loading migrates.
    auto tree = StateTree::reduceToBoundParameters (read, parameters);
    StateTree::sanitiseStateTree (tree);
    juce::MemoryBlock sanitised;

    if (! StateTree::serialiseStateTree (tree, sanitised))
        return false;

    const LiveParameterTree::ScopedChange change (liveTree);

    {
        const juce::SpinLock::ScopedLockType lock (stateBlobLock);
        BlockCopy::assign (slot == 0 ? stateBlobA : stateBlobB, sanitised);
    }

    if (slot != liveSlot())
        return true;

    return loadStateBlob (sanitised);
}

bool CompareSlots::getSlotState (int slot, juce::MemoryBlock& blob)
{
    slot = clampSlot (slot);
    const juce::ScopedLock stateLock (liveTree.getStateLock());

    if (slot == liveSlot())
    {
        // The live slot's stored blob is stale while it is live: serialise the parameters.
        return captureLiveState (blob) && SlotBlob::holdsLiveTypeTree (blob);
    }

    blob = copyOfStoredBlob (slot);
    return SlotBlob::holdsLiveTypeTree (blob);
}

//==============================================================================
void CompareSlots::storeLiveValues (int slot)
{
    // Captured before the blobs' lock is taken: the capture takes the tree's lock, which comes
    // first in the order.
    juce::MemoryBlock live;
    captureLiveState (live);

    const juce::SpinLock::ScopedLockType lock (stateBlobLock);
    (slot == 0 ? stateBlobA : stateBlobB).swapWith (live);
}

std::array<juce::MemoryBlock, 2> CompareSlots::storeLiveSlotAndCopyBlobs()
{
    const juce::ScopedLock stateLock (liveTree.getStateLock());
    const auto live = liveSlot();

    juce::MemoryBlock liveValues;
    captureLiveState (liveValues);

    const juce::SpinLock::ScopedLockType lock (stateBlobLock);

    if (! liveTree.isChanging())
        BlockCopy::assign (live == 0 ? stateBlobA : stateBlobB, liveValues);

    if (live == 0)
        return { liveValues, stateBlobB };

    return { stateBlobA, liveValues };
}

void CompareSlots::restoreBlobs (juce::MemoryBlock* blobA, juce::MemoryBlock* blobB)
{
    const LiveParameterTree::ScopedChange change (liveTree);
    const juce::SpinLock::ScopedLockType lock (stateBlobLock);

    if (blobA != nullptr)
        stateBlobA.swapWith (*blobA);
    else
        migrateStoredState (stateBlobA);

    if (blobB != nullptr)
        stateBlobB.swapWith (*blobB);
    else
        migrateStoredState (stateBlobB);

    slotsInitialised = true;
}

//==============================================================================
// Dirty tracking: each compare slot remembers the values its preset had (its baseline) and
// whether they have been changed since. The listener runs on whichever thread changed a tracked
// parameter, the host's audio thread under automation included, so everything it reaches is
// atomic, takes no lock and allocates nothing.
int CompareSlots::trackedIndexOf (const juce::String& parameterID) const noexcept
{
    for (int i = 0; i < numTrackedParameters; ++i)
        if (trackedParams[i] != nullptr && &parameterID == &trackedParams[i]->paramID)
            return i;

    for (int i = 0; i < numTrackedParameters; ++i)
        if (trackedParamIds[i] == parameterID)
            return i;

    return -1;
}

void CompareSlots::parameterChanged (int trackedIndex)
{
    if (trackedIndex < 0 || trackedIndex >= numTrackedParameters || isDirtyTrackingSuppressed())
        return;

    // The comparison reads every tracked parameter's current value, not just this one.
    updateDirtyFlag (liveSlot(), trackedIndex);
}

void CompareSlots::updateDirtyFlag (int slot, int changedFirst)
{
    slot = clampSlot (slot);

    if (! slotHasBaseline[slot].load())
    {
        slotDirty[slot] = false;
        return;
    }

    const auto differsFromBaseline = [this, slot] (int i)
    {
        const auto* parameter = trackedParams[i];

        if (parameter == nullptr)
            return false;

        const auto& rule = trackedRules[i];
        const auto current = quantiseTrackedValue (parameter, rule, currentNormalised (*parameter));
        return trackedCompareKey (*parameter, rule, current) != slotBaselineKey[slot][i].load();
    };

    // Dirty when any parameter differs, so the one that just changed may answer alone.
    auto dirty = changedFirst >= 0 && changedFirst < numTrackedParameters && differsFromBaseline (changedFirst);

    for (int i = 0; i < numTrackedParameters && ! dirty; ++i)
        dirty = i != changedFirst && differsFromBaseline (i);

    if (slotDirty[slot].exchange (dirty) != dirty)
        requestUIUpdate();
}

void CompareSlots::setBaselineValue (int slot, int trackedIndex, float normalised)
{
    slotBaseline[slot][trackedIndex] = normalised;

    if (const auto* parameter = trackedParams[trackedIndex])
    {
        const auto& rule = trackedRules[trackedIndex];
        slotBaselineKey[slot][trackedIndex] = trackedCompareKey (*parameter, rule, quantiseTrackedValue (parameter, rule, normalised));
    }
}

void CompareSlots::captureBaseline (int slot)
{
    slot = clampSlot (slot);
    const LiveParameterTree::ScopedChange change (liveTree);

    // A change arriving on another thread while the values are read is ignored; tracking
    // resumes as soon as they are.
    suppressDirtyTracking();

    for (int i = 0; i < numTrackedParameters; ++i)
        setBaselineValue (slot, i, trackedParams[i] != nullptr ? clampNormalised (currentNormalised (*trackedParams[i])) : 0.0f);

    slotHasBaseline[slot] = true;
    slotDirty[slot] = false;

    clearDirtySuppression();
}

void CompareSlots::captureBaselineIfMissing (int slot)
{
    slot = clampSlot (slot);

    if (! slotHasBaseline[slot].load())
        captureBaseline (slot);
}

void CompareSlots::suppressDirtyTracking()
{
    dirtySuppressUntilMs.raiseTo (juce::Time::getMillisecondCounter() + suppressionMs);
}

void CompareSlots::clearDirtySuppression()
{
    dirtySuppressUntilMs.clear();
}

bool CompareSlots::isDirtyTrackingSuppressed() const
{
    return dirtySuppressUntilMs.isPending (juce::Time::getMillisecondCounter());
}
