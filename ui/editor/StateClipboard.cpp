#include "ui/editor/StateClipboard.h"

#include "state/BlockCopy.h"
#include "state/StateTreeEdits.h"
#include "state/StateXml.h"

SlotRecord StateClipboard::read() const
{
    const juce::ScopedLock sl (lock);
    return record;
}

void StateClipboard::replace (const SlotRecord& newRecord)
{
    const juce::ScopedLock sl (lock);
    BlockCopy::assign (record.state, newRecord.state);
    record.presetId = newRecord.presetId;
    record.dirty = newRecord.dirty;
    record.hasBaseline = newRecord.hasBaseline;
    record.baseline = newRecord.baseline;
}

bool StateClipboard::holdsState (const juce::MemoryBlock& state, const juce::Identifier& liveTreeType)
{
    if (state.isEmpty())
        return false;

    // Read as every slot blob is read: the clipboard may hold what another instance wrote.
    const auto xml = StateXml::parseBinary (state);

    if (xml == nullptr)
        return false;

    const auto tree = StateTree::fromXml (*xml);
    return tree.isValid() && tree.getType() == liveTreeType;
}

StateClipboard& getStateClipboard()
{
    // A function-local static: made thread-safely on first use, shared by every editor in the
    // module and destroyed only when the module is unloaded.
    static StateClipboard clipboard;
    return clipboard;
}
