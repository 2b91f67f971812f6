#pragma once

#include <juce_core/juce_core.h>

/** The compare slots are A (0) and B (1). Every slot operation, in the processor and in the
    editor, accepts any number and works on the slot it clamps to, so that a stray index can
    never reach past the two slots' arrays. */
inline int clampSlot (int slot) noexcept
{
    return juce::jlimit (0, 1, slot);
}
