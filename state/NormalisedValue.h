#pragma once

#include <juce_core/juce_core.h>

#include <cmath>

/** A normalised parameter value made safe to store and compare: clamped to 0..1, with NaN read
    as 0 (a clamp alone would pass NaN through, as every comparison with it is false). */
inline float clampNormalised (float value) noexcept
{
    return std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);
}
