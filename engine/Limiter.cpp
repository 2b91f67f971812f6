#include "engine/Limiter.h"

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

    const auto ceiling = limiterCeiling;
    const auto clampLevel = limiterClampLevel;
    const auto releaseRamping = releaseSmoother.isSmoothing();
    const auto numChannels = stereo ? 2 : 1;
    float blockGains[2] { gains[0], stereo ? gains[1] : 1.0f };
    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < numSamples; ++i)
    {
        const auto on = onSmoother.getNextValue();
        const auto release = releaseRamping ? releaseSmoother.getNextValue() : releaseSmoother.getCurrentValue();

        for (int c = 0; c < numChannels; ++c)
        {
            auto& g = blockGains[c];
            const auto x = channels[c][i];
            const auto magnitude = std::abs (x);
            const auto target = magnitude > ceiling ? ceiling / magnitude : 1.0f;

            if (g > target)
                g = target;
            else
                g = (1.0f - release) * target + release * g;

            const auto y = juce::jlimit (-clampLevel, clampLevel, x * g);
            channels[c][i] = x + on * (y - x);
        }
    }

    gains[0] = blockGains[0];

    if (stereo)
        gains[1] = blockGains[1];

    if (! releaseRamping)
        releaseSmoother.skip (numSamples);
}
