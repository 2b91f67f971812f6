#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

/** True when the normalised feedback coefficients a1 and a2 of a second-order section put both
    poles strictly inside the unit circle: |a2| < 1 and |a1| < 1 + a2 (the stability triangle). */
template <typename NumericType>
bool hasStablePoles (NumericType a1, NumericType a2) noexcept
{
    return std::abs (a2) < 1 && std::abs (a1) < 1 + a2;
}

/** The same for a whole set; a first-order set needs |a1| < 1. */
template <typename NumericType>
bool hasStablePoles (const juce::dsp::IIR::Coefficients<NumericType>& coefficients) noexcept
{
    const auto* c = coefficients.getRawCoefficients();

    switch (coefficients.getFilterOrder())
    {
        case 1:
            return std::abs (c[2]) < 1;
        case 2:
            return hasStablePoles (c[3], c[4]);
        default:
            return false;
    }
}
