#pragma once

#include "state/slots/SlotRecord.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The compare-slot clipboard: one per loaded plug-in module, shared by every editor of every
    instance in the host process, so a slot copied in one instance can be pasted into another.
    It holds a state when its blob is one a slot takes (SlotBlob::holdsLiveTypeTree).

    lock guards the record and is held only while it is copied in or out; the slots' own
    operations run outside it. */
struct StateClipboard
{
    juce::CriticalSection lock;
    SlotRecord record; // empty until the first copy

    SlotRecord read() const;
    void replace (const SlotRecord& newRecord);
};

/** The process-wide clipboard, made on first use and kept until the module is unloaded. */
StateClipboard& getStateClipboard();
