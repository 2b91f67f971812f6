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

    // One channel in lane 0 (the other lane idles on silence) or both channels together, each
    // with its own gain.
    template <bool stereo>
    void runLimiter (juce::AudioBuffer<float>& buffer, int numSamples, float (&gains)[2], juce::SmoothedValue<float>& onSmoother,
                     juce::SmoothedValue<float>& releaseSmoother, bool releaseRamping) noexcept
    {
        const StereoFloat ceiling (limiterCeiling), clampLevel (limiterClampLevel), one (1.0f);
        auto* left = buffer.getWritePointer (0);
        auto* right = stereo ? buffer.getWritePointer (1) : nullptr;
        StereoFloat g { gains[0], stereo ? gains[1] : 1.0f };
        auto release = releaseSmoother.getCurrentValue();

        for (int i = 0; i < numSamples; ++i)
        {
            const StereoFloat on (onSmoother.getNextValue());

            if (releaseRamping)
                release = releaseSmoother.getNextValue();

            const StereoFloat r (release);
            const auto x = loadStereoFrame<stereo> (left, right, i);
            const auto magnitude = abs (x);
            const auto target = select (magnitude > ceiling, ceiling / magnitude, one);

            // Instant attack, exponential release towards the gain this sample needs.
            g = select (g > target, target, (one - r) * target + r * g);
            const auto y = clamp (x * g, StereoFloat (0.0f) - clampLevel, clampLevel);
            storeStereoFrame<stereo> (x + on * (y - x), left, right, i);
        }

        gains[0] = g.left();

        if constexpr (stereo)
            gains[1] = g.right();
    }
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

    if (stereo)
        runLimiter<true> (buffer, numSamples, gains, onSmoother, releaseSmoother, releaseRamping);
    else
        runLimiter<false> (buffer, numSamples, gains, onSmoother, releaseSmoother, releaseRamping);

    if (! releaseRamping)
        releaseSmoother.skip (numSamples);
}
