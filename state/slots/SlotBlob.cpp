/*
 * Reads a slot blob back in three layers: treeOf parses and converts, liveTypeTreeOf filters by
 * type, holdsLiveTypeTree reduces that to yes or no.
 */
#include "state/slots/SlotBlob.h"

#include "state/LiveParameterTree.h"
#include "state/StateTreeEdits.h"
#include "state/StateXml.h"

namespace SlotBlob
{
    juce::ValueTree treeOf (const juce::MemoryBlock& blob)
    {
        if (blob.isEmpty())
            return {};

        if (const auto xml = StateXml::parseBinary (blob))
            return StateTree::fromXml (*xml);

        return {};
    }

    juce::ValueTree liveTypeTreeOf (const juce::MemoryBlock& blob)
    {
        auto tree = treeOf (blob);
        // A valid tree of another type is dropped here, so callers see the same invalid tree as
        // for unreadable bytes.
        return tree.hasType (LiveParameterTree::type()) ? tree : juce::ValueTree();
    }

    bool holdsLiveTypeTree (const juce::MemoryBlock& blob)
    {
        return liveTypeTreeOf (blob).isValid();
    }
} // namespace SlotBlob
