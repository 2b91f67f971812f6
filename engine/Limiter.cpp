#include "engine/Limiter.h"

#include "engine/StereoFloat.h"

#include <cmath>

namespace
{
    // Process-wide constants, computed in single precision when the plug-in loads (not on
    // first use, which would put a guarded static initialisation on the audio thread).
    const float limiterCeiling = std::pow (10.0f, -0.0005f);
    const float limiterClampLevel = std::pow (10.0f, -0.00015f);

    constexpr int aggroMode = 2;
} // namespace

float Limiter::ceiling() noexcept
{
    return limiterCeiling;
}

float Limiter::clampLevel() noexcept
{
    return limiterClampLevel;
}

float Limiter::releaseCoefficient (int clipMode, float sampleRate) noexcept
{
    const auto releaseSeconds = clipMode == aggroMode ? 0.01f : 0.15f;
    return std::exp (-1.0f / (std::max (1.0f, sampleRate) * releaseSeconds));
}

void processLimiter (juce::AudioBuffer<float>& buffer, int numSamples, bool stereo, float (&gains)[2],
                     juce::SmoothedValue<float>& onSmoother, juce::SmoothedValue<float>& releaseSmoother) noexcept
{
    if (onSmoother.getCurrentValue() <= 0.0f && onSmoother.getTargetValue() <= 0.0f)
    {
        gains[0] = gains[1] = 1.0f;
        onSmoother.skip (numSamples);
        releaseSmoother.skip (numSamples);
        return;
    }

    const auto releaseRamping = releaseSmoother.isSmoothing();
    auto release = releaseSmoother.getCurrentValue();

    if (stereo)
    {
        // Both channels together, each with its own gain.
        const StereoFloat ceiling (limiterCeiling), clampLevel (limiterClampLevel), one (1.0f);
        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        StereoFloat g { gains[0], gains[1] };

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoFloat on (onSmoother.getNextValue());

            if (releaseRamping)
                release = releaseSmoother.getNextValue();

            const StereoFloat r (release);
            const StereoFloat x { left[i], right[i] };
            const auto magnitude = abs (x);
            const auto target = select (magnitude > ceiling, ceiling / magnitude, one);
            g = select (g > target, target, (one - r) * target + r * g);
            const auto y = clamp (x * g, StereoFloat (0.0f) - clampLevel, clampLevel);
            const auto out = x + on * (y - x);
            left[i] = out.left();
            right[i] = out.right();
        }

        gains[0] = g.left();
        gains[1] = g.right();
    }
    else
    {
        auto* samples = buffer.getWritePointer (0);
        auto g = gains[0];

        for (int i = 0; i < numSamples; ++i)
        {
            const auto on = onSmoother.getNextValue();

            if (releaseRamping)
                release = releaseSmoother.getNextValue();

            const auto x = samples[i];
            const auto magnitude = std::abs (x);
            const auto target = magnitude > limiterCeiling ? limiterCeiling / magnitude : 1.0f;

            // Instant attack, exponential release towards the gain this sample needs.
            if (g > target)
                g = target;
            else
                g = (1.0f - release) * target + release * g;

            const auto y = juce::jlimit (-limiterClampLevel, limiterClampLevel, x * g);
            samples[i] = x + on * (y - x);
        }

        gains[0] = g;
    }

    if (! releaseRamping)
        releaseSmoother.skip (numSamples);
}
