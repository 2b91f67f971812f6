// Slot blobs: the parameter tree of a compare slot serialised with copyXmlToBinary, and the
// moves between them and the live parameters.
#include "engine/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "state/BlockCopy.h"
#include "state/CompareSlotIndex.h"
#include "state/LiveParameterTree.h"
#include "state/StateTreeEdits.h"
#include "state/StateXml.h"

namespace
{
    juce::ValueTree treeOfBlob (const juce::MemoryBlock& blob)
    {
        if (blob.isEmpty())
            return {};

        if (const auto xml = StateXml::parseBinary (blob))
            return StateTree::fromXml (*xml);

        return {};
    }

    // What a stored blob's tree becomes before it is stored again or loaded: old cut-filter
    // values moved to the sentinels, only what binds to a parameter kept, sanitised.
    juce::ValueTree migratedAndReduced (juce::ValueTree tree)
    {
        StateTree::migrateFilterOffSentinels (tree);
        auto reduced = StateTree::reduceToBoundParameters (tree);
        StateTree::sanitiseStateTree (reduced);
        return reduced;
    }
} // namespace

//==============================================================================
juce::MemoryBlock QelAudioProcessor::copyOfStoredBlob (int slot)
{
    // Copied by construction, which is safe for an empty block (see BlockCopy).
    const juce::SpinLock::ScopedLockType lock (stateBlobLock);
    return slot == 0 ? stateBlobA : stateBlobB;
}

juce::Identifier QelAudioProcessor::liveTreeType()
{
    // Through copyState: the tree itself may be replaced on the host's state thread meanwhile,
    // and only its lock makes reading it safe.
    return parameters.copyState().getType();
}

juce::ValueTree QelAudioProcessor::copyOfLiveTree()
{
    // JUCE writes a parameter's value into the tree only when the parameter changes, so a value
    // a restored slot spelled otherwise (out of range, inside an OFF zone, on an element that is
    // not a PARAM) would stay as read or not depending on what the parameter held before.
    auto tree = parameters.copyState();
    StateTree::writeParameterValues (tree, parameters);
    return tree;
}

bool QelAudioProcessor::captureLiveState (juce::MemoryBlock& blob)
{
    auto tree = copyOfLiveTree();
    StateTree::sanitiseStateTree (tree);
    return StateTree::serialiseStateTree (tree, blob);
}

bool QelAudioProcessor::loadStateBlob (const juce::MemoryBlock& blob)
{
    const auto read = treeOfBlob (blob);

    // A tree of another type would become the live type, and every preset and slot of this
    // plug-in would then count as foreign.
    if (! read.isValid() || read.getType() != liveTreeType())
        return false;

    auto tree = migratedAndReduced (read);

    // The bypass belongs to the processor: whatever the slot held, the live bypass stays.
    LiveParameterTree::replace (parameters, [&tree] (juce::ValueTree live)
                                {
                                    StateTree::carryOverParam (live, tree, ParameterIds::bypassOn);
                                    return tree; });
    requestUIUpdate();
    return true;
}

void QelAudioProcessor::migrateStoredState (juce::MemoryBlock& blob)
{
    const auto tree = treeOfBlob (blob);

    if (! tree.isValid())
        return;

    if (const auto xml = migratedAndReduced (tree).createXml())
    {
        juce::MemoryBlock migrated;
        copyXmlToBinary (*xml, migrated);
        blob.swapWith (migrated);
    }
}

bool QelAudioProcessor::isValidStateBlob (const juce::MemoryBlock& blob)
{
    const auto tree = treeOfBlob (blob);
    return tree.isValid() && tree.getType() == liveTreeType();
}

//==============================================================================
bool QelAudioProcessor::setSlotState (int slot, const juce::MemoryBlock& blob)
{
    slot = clampSlot (slot);

    const auto read = treeOfBlob (blob);

    if (! read.isValid() || read.getType() != liveTreeType())
        return false;

    // Stored reduced and sanitised but not migrated; loading migrates.
    auto tree = StateTree::reduceToBoundParameters (read);
    StateTree::sanitiseStateTree (tree);
    juce::MemoryBlock sanitised;

    if (! StateTree::serialiseStateTree (tree, sanitised))
        return false;

    {
        const juce::SpinLock::ScopedLockType lock (stateBlobLock);
        BlockCopy::assign (slot == 0 ? stateBlobA : stateBlobB, sanitised);
    }

    if (slot != liveSlot())
        return true;

    return loadStateBlob (sanitised);
}

bool QelAudioProcessor::getSlotState (int slot, juce::MemoryBlock& blob)
{
    slot = clampSlot (slot);

    if (slot == liveSlot())
    {
        // The live slot's stored blob is stale while it is live: serialise the parameters.
        auto tree = copyOfLiveTree();
        const auto liveType = tree.getType();
        StateTree::sanitiseStateTree (tree);

        if (! StateTree::serialiseStateTree (tree, blob))
            return false;

        return treeOfBlob (blob).getType() == liveType;
    }

    blob = copyOfStoredBlob (slot);

    if (blob.isEmpty())
        return false;

    const auto tree = treeOfBlob (blob);
    return tree.isValid() && tree.getType() == liveTreeType();
}
