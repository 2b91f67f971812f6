#pragma once

#include "engine/CharacterChain.h"

namespace TransformerStage
{
    inline constexpr float inputTrim = 0.966051f;  // -0.3 dB into the shaper
    inline constexpr float outputTrim = 0.831764f; // -1.6 dB after the bump
    inline constexpr float nominalDrive = 1.85f;   // drive at the tuning panel's 100 %

    /** The shaper's drive for the tuning value in percent, clamped to 50..150 %. */
    inline float drive (float drivePercent) noexcept
    {
        return juce::jlimit (0.5f, 1.5f, drivePercent / 100.0f) * nominalDrive;
    }

    /** Keeps the small-signal level of the driven shaper near unity. */
    inline float makeup (float driveAmount) noexcept
    {
        return 1.0f / std::sqrt (driveAmount);
    }
} // namespace TransformerStage

/** The transformer: a driven soft clipper followed by a 90 Hz bump, blended in per sample by
    onSmoother (shared by both channels). While the blend rests at 0 the stage is skipped and
    the bump filters keep their state. */
void processTransformer (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                         juce::SmoothedValue<float>& onSmoother, FilterPair& bumpFilters,
                         float drivePercent, bool tanh27) noexcept;
