#pragma once

#include <algorithm>

/** The smoothstep easing s * s * (3 - 2 s) of x clamped to 0..1: leaves 0 and arrives at 1 with
    zero slope. The tone-order crossfade blends along it, the tape detector's release slows along
    it as the gain reduction grows, and the toolkit's hover fades and meter segments ease along it.
    A plain function of a number: the toolkit takes it from here and nothing else of the engine. */
inline float smoothstep (float x) noexcept
{
    const auto s = std::clamp (x, 0.0f, 1.0f);
    return s * s * (3.0f - 2.0f * s);
}
