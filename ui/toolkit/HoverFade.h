#pragma once

#include <juce_core/juce_core.h>

// The hover fade shared by the toolkit's buttons: 150 ms from a start amount to a target, eased
// with smoothstep so the light neither jumps on nor stops abruptly.
namespace HoverFade
{
    constexpr float durationMs = 150.0f;
    constexpr int timerIntervalMs = 16;

    /** Progress 0..1 of a fade that started at startMs, at the time nowMs (wrapping counters allowed). */
    inline float progress (juce::uint32 startMs, juce::uint32 nowMs) noexcept
    {
        return juce::jlimit (0.0f, 1.0f, (float) (nowMs - startMs) / durationMs);
    }

    /** The hover amount at a progress t of the fade from start to target. */
    inline float amountAt (float start, float target, float t) noexcept
    {
        return start + (target - start) * t * t * (3.0f - 2.0f * t);
    }
} // namespace HoverFade
