#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    // Hairline grain of brushed aluminium: every pixel row gets its own brightness offset that
    // drifts slowly along the row. The variation is smooth along x on purpose: PNG predicts each
    // pixel from its left neighbour, so the texture costs little space while it still reads as metal.
    struct BrushSettings
    {
        juce::int64 seed = 1;
        float rowStrength = 2.0f;    // spread of the per-row offset, in 8-bit levels
        float streakStrength = 2.5f; // spread of the slow drift along a row
        float fineStrength = 0.8f;   // spread of the short-scale wobble
        float minStreakLength = 60.0f;
        float maxStreakLength = 320.0f;
    };

    void brushArea (juce::Image& image, juce::Rectangle<int> area, const BrushSettings& settings);
} // namespace artwork
