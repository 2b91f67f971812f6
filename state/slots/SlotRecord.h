#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** One compare slot as a copy takes it and a paste gives it back, from slot to slot or through
    the editor's clipboard: its blob and everything else the slot carries. */
struct SlotRecord
{
    juce::MemoryBlock state; // a slot blob
    juce::String presetId;   // the slot's preset id
    bool dirty = false;
    bool hasBaseline = false;
    std::vector<float> baseline; // eleven normalised values in the tracked-parameter order
};
