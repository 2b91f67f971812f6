#pragma once

#include <juce_core/juce_core.h>

#include <array>

// A slot's baseline in the saved state: its eleven normalised values in the order of the tracked
// parameters, each printed with exactly nine decimals, joined by ','.
namespace BaselineList
{
    inline constexpr int size = 11;
    using Values = std::array<float, size>;

    /** "0.500000000,0.699999988,..." (classic locale, no exponent, '-' for negatives). */
    juce::String format (const Values& values);

    /** Splits at ',', trims, drops empty items and reads the first eleven as plain decimal
        numbers; an item that is not one, and a missing item, read as 0. No clamping. */
    Values parse (const juce::String& text);
} // namespace BaselineList
