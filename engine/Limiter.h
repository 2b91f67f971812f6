#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace Limiter
{
    /** The level the limiter holds peaks to: -0.01 dB. */
    float ceiling() noexcept;

    /** The hard safety clamp after the gain: -0.003 dB. */
    float clampLevel() noexcept;

    /** Per-sample release coefficient for a clip mode (0 OFF, 1 SAFE, 2 AGGRO): 10 ms for AGGRO,
        150 ms otherwise. The sample rate counts as at least 1. */
    float releaseCoefficient (int clipMode, float sampleRate) noexcept;
} // namespace Limiter

/** Per-channel peak limiter with instant attack and a hard clamp, blended in per sample by
    onSmoother; releaseSmoother carries the release coefficient, gliding when the mode changes.
    gains holds each channel's gain between blocks; it goes back to 1 once the limiter has faded
    out completely, and only gains[0] is used for a mono block. */
void processLimiter (juce::AudioBuffer<float>& buffer, int numSamples, bool stereo, float (&gains)[2],
                     juce::SmoothedValue<float>& onSmoother, juce::SmoothedValue<float>& releaseSmoother) noexcept;
