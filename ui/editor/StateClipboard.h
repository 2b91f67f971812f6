#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

/** The compare-slot clipboard: one per loaded plug-in module, shared by every editor of every
    instance in the host process, so a slot copied in one instance can be pasted into another.

    lock guards the five fields and is held only while they are copied in or out; the processor's
    slot operations run outside it. */
struct StateClipboard
{
    juce::CriticalSection lock;
    juce::MemoryBlock state; // a slot blob
    juce::String presetId;   // the preset id of the copied slot
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline; // eleven normalised values in the tracked-parameter order

    /** The five fields taken together, for copying in and out under the lock. */
    struct Contents
    {
        juce::MemoryBlock state;
        juce::String presetId;
        bool dirty = false;
        bool hasBaseline = false;
        std::vector<float> baseline;
    };

    Contents read() const;
    void replace (const Contents& contents);

    /** True when state is a blob of a parameter tree of this type: not empty, one complete
        document to the strict reader every slot blob goes through (StateXml::parseBinary) and
        of the same tree type. */
    static bool holdsState (const juce::MemoryBlock& state, const juce::Identifier& liveTreeType);
};

/** The process-wide clipboard, made on first use and kept until the module is unloaded. */
StateClipboard& getStateClipboard();
