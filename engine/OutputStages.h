#pragma once

#include "engine/TptFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <cstdint>

// The wet-path stages between the character core and the limiter: output gain, the V3 stage,
// crosstalk and the user's output high-pass and low-pass filters.

/** Multiplies the first numChannels channels by the gain ramp that the smoother makes over the
    block (it is advanced by numSamples). */
void applyOutputGainRamp (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                          juce::SmoothedValue<float>& gainSmoother) noexcept;

//==============================================================================
namespace V3Stage
{
    inline constexpr float amountPerUnit = 0.014f; // the tuning knob's 0..5 gives 0..0.07
    inline constexpr std::uint32_t firstChannelStep = 709;
    inline constexpr std::uint32_t stepPerChannel = 149;

    inline std::uint32_t phaseStep (int channel) noexcept
    {
        return firstChannelStep + stepPerChannel * (std::uint32_t) channel;
    }

    inline int tableRow (int channel) noexcept
    {
        return (channel + 1) & 3;
    }
} // namespace V3Stage

/** A nearly transparent shaper whose operating point is offset by bias: the shaped signal is
    re-centred on the shaper's value at the bias and divided by its slope there, so that only the
    curvature (and its slow asymmetry) remains; amount blends it in. */
float v3Saturate (float x, float k, float bias, float amount, bool tanh27) noexcept;

/** The V3 stage with the amount 0..5 of the tuning panel; each channel wanders along its own
    drift table row with its own phase accumulator (phases[channel & 1]). */
void processV3Stage (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels,
                     std::uint32_t (&phases)[2], float amountNow, bool tanh27) noexcept;

//==============================================================================
/** A fixed -60 dB leak of each channel into the other. */
void processCrosstalk (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

//==============================================================================
/** The smoothers and filters of the output high-pass and low-pass. */
struct OutputFilterState
{
    TptFilter (&highPass)[2];
    TptFilter (&lowPass)[2];
    juce::SmoothedValue<float>& highPassHz;
    juce::SmoothedValue<float>& lowPassHz;
    juce::SmoothedValue<float>& highPassOn;
    juce::SmoothedValue<float>& lowPassOn;
    float& lastHighPassHz;
    float& lastLowPassHz;
};

/** Runs the output high-pass and then the low-pass, each blended in by its engage smoother.
    The cutoffs follow their Hz smoothers in whole hertz; the filters are retuned only when a
    whole-hertz cutoff changes. */
void processOutputFilters (juce::AudioBuffer<float>& buffer, int numSamples, int numChannels, float sampleRate,
                           OutputFilterState state) noexcept;
