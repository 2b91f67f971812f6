#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

/** Every smoother of the engine glides linearly. */
using LinearSmoother = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

/** Sets a ramp length given as a single-precision constant, widened to double only for the
    multiplication by the rate: 20 ms at 44.1 kHz is 881 steps, not 882. */
inline void setRampLength (LinearSmoother& smoother, double sampleRate, float seconds) noexcept
{
    smoother.reset (sampleRate, (double) seconds);
}

/** Sets a ramp length given in double precision: 40 ms at 48 kHz is 1920 steps. */
inline void setRampLengthInDoublePrecision (LinearSmoother& smoother, double sampleRate, double seconds) noexcept
{
    smoother.reset (sampleRate, seconds);
}

// JUCE 7's SmoothedValue::setTargetValue restarts its ramp for any target that is not exactly
// equal to the current one, so a parameter value that wobbles by one ulp would restart a 90 ms
// glide every block. The engine sets every smoother target through this helper, which skips
// targets that are approximately equal (relative tolerance of one float epsilon, absolute
// tolerance of the smallest normal float), the comparison later JUCE versions use themselves.
inline bool smootherTargetsApproximatelyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);
    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}

inline void setSmootherTarget (LinearSmoother& smoother, float newTarget) noexcept
{
    if (smootherTargetsApproximatelyEqual (newTarget, smoother.getTargetValue()))
        return;

    smoother.setTargetValue (newTarget);
}
