#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** The scale and the LED grid of an LEDBar: at which level each of the nine segments lights and
    where its LED sits inside the meter's bounds. The meter draws from it, and whatever is drawn
    around a meter (the dB marks engraved into the editor's background) reads the same numbers,
    so marks and LEDs cannot drift apart. */
namespace LedBarGeometry
{
    inline constexpr int numSegments = 9;

    /** The level in dB at which each segment is fully lit, segment 0 (the lowest LED) first. */
    inline constexpr std::array<float, numSegments> thresholdsDb { -50.0f, -40.0f, -30.0f, -24.0f, -18.0f,
                                                                   -12.0f, -7.0f, -3.0f, -0.5f };

    /** An LED's full size and the gap between neighbours, reached once the meter is this tall
        (plus a one-pixel margin top and bottom); a shorter meter shrinks both with its height. */
    inline constexpr float fullLedSize = 17.0f;
    inline constexpr float fullLedGap = 1.5f;
    inline constexpr float referenceColumnHeight = 165.0f;

    /** The square cell of one LED in the coordinates of meterBounds: channel 0 is the left column,
        1 the right one; segment 0 is at the bottom. Both columns are centred in the bounds. */
    inline juce::Rectangle<float> ledCell (juce::Rectangle<float> meterBounds, int channel, int segment)
    {
        const auto columnHeight = juce::jmax (meterBounds.getHeight() - 2.0f, 0.0f);
        const auto scale = juce::jmin (columnHeight / referenceColumnHeight, 1.0f);

        const auto size = fullLedSize * scale;
        const auto gap = fullLedGap * scale;
        const auto pitch = size + gap;

        const auto leftX = (juce::jmax (meterBounds.getWidth() - 2.0f, 0.0f) - (2.0f * size + gap)) * 0.5f + 1.0f;
        const auto x = channel == 0 ? leftX : leftX + size + gap;
        const auto topY = (columnHeight - (8.0f * gap + 9.0f * size)) * 0.5f + 1.0f;
        const auto y = topY + pitch * (float) (numSegments - 1 - segment);

        return { meterBounds.getX() + x, meterBounds.getY() + y, size, size };
    }
} // namespace LedBarGeometry
