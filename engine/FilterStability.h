#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include <array>

/** True when the normalised second-order coefficients (b0, b1, b2, a1, a2) put both poles
    strictly inside the unit circle: |a2| < 1 and |a1| < 1 + a2. A first-order set needs |a1| < 1. */
template <typename NumericType>
bool hasStablePoles (const juce::dsp::IIR::Coefficients<NumericType>& coefficients) noexcept
{
    const auto* c = coefficients.getRawCoefficients();

    switch (coefficients.getFilterOrder())
    {
        case 1:
            return std::abs (c[2]) < 1;
        case 2:
            return std::abs (c[4]) < 1 && std::abs (c[3]) < 1 + c[4];
        default:
            return false;
    }
}

/** A FilterPair in double precision, for a fixed filter whose single-precision design would be
    unstable: a 10 Hz high-pass at 192 kHz, for one, has a pole just outside the unit circle
    once its coefficients are rounded to float. */
struct PreciseFilterPair
{
    std::array<juce::dsp::IIR::Filter<double>, 2> filters;

    juce::dsp::IIR::Filter<double>& operator[] (int channel) noexcept { return filters[(size_t) channel]; }
};

/** Runs filter c over samples 0..numSamples-1 of channel c for every channel below numChannels,
    computing in double precision, then flushes state values within ±1e-8 to zero. */
void processFilterPairBlock (PreciseFilterPair& pair, juce::AudioBuffer<float>& buffer, int numSamples, int numChannels) noexcept;
