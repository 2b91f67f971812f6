#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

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

template <typename SmoothedValueType>
void setSmootherTarget (SmoothedValueType& smoother, float newTarget) noexcept
{
    if (smootherTargetsApproximatelyEqual (newTarget, smoother.getTargetValue()))
        return;

    smoother.setTargetValue (newTarget);
}
