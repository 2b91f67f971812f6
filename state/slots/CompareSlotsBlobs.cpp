// Slot blobs: the parameter tree of a compare slot serialised with copyXmlToBinary, and the
// moves between them and the live parameters.
#include "state/slots/CompareSlots.h"

#include "engine/parameters/ParameterIds.h"
#include "state/BlockCopy.h"
#include "state/LiveParameterTree.h"
#include "state/StateTreeEdits.h"
#include "state/slots/CompareSlotIndex.h"
#include "state/slots/SlotBlob.h"

//==============================================================================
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
