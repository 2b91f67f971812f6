#include "ui/editor/slots/StateClipboard.h"

#include "state/BlockCopy.h"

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

StateClipboard& getStateClipboard()
{
    // A function-local static: made thread-safely on first use, shared by every editor in the
    // module and destroyed only when the module is unloaded.
    static StateClipboard clipboard;
    return clipboard;
}
