#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// The engine's shaping functions. Every saturator of the chain (tube, tape, transformer, V3) goes
// through saturate(), so the TANH27 tuning switch changes all of them at once. The shapers take
// one channel's sample (float) or both channels of a frame at once (StereoFloat, whose operations
// are the float operations lane by lane), so each lane gives exactly what the float form gives.

/** The shared knee of the tube and tape amount curves: gentle up to half, three times steeper above. */
inline float characterAmountKnee (float amount) noexcept
{
    return amount < 0.5f ? 0.5f * amount : 1.5f * (amount - 0.5f) + 0.25f;
}

/** Tape amount (0..1) to the tape stage's saturation depth; reaches 1 at about 0.68. */
inline float tapeCurve (float amount) noexcept
{
    return std::clamp (characterAmountKnee (amount) * 1.92f, 0.0f, 1.0f);
}

/** Tube amount (0..1) to the tube stage's drive and blend. */
inline float tubeCurve (float amount) noexcept
{
    return std::clamp (characterAmountKnee (amount) * 1.3f, 0.0f, 1.0f);
}

/** The [3/2] rational approximation of tanh. Clipping the argument at +-3, where the form
    reaches exactly +-1, keeps it monotonic and bounded. */
template <typename Sample>
forcedinline Sample rationalTanh (Sample x) noexcept
{
    using std::clamp;
    const auto y = clamp (x, Sample (-3.0f), Sample (3.0f));
    const auto ySquared = y * y;
    return y * (Sample (27.0f) + ySquared) / (Sample (27.0f) + Sample (9.0f) * ySquared);
}

/** The rational approximation while the TANH27 switch is on, tanh otherwise. */
template <typename Sample>
forcedinline Sample saturate (Sample x, bool tanh27) noexcept
{
    using std::tanh;
    return tanh27 ? rationalTanh (x) : tanh (x);
}

/** saturate() behind a drive of 1 (d = 0) to 11 (d = 1). */
inline float driveShaper (float x, float drive, bool tanh27) noexcept
{
    return saturate (x * (10.0f * drive + 1.0f), tanh27);
}
