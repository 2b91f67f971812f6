#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** A second-order design by one of JUCE's coefficient makers, with its arguments. The same design
    is made in single precision for the filters and, where rounding it to single precision would
    make it unstable, in double precision as well (see Biquad::preciseCoefficients). */
struct BiquadDesign
{
    enum class Shape
    {
        lowShelf,
        highShelf,
        peak,
        lowPass,
        highPass
    };

    Shape shape;
    float frequency;
    float q;
    float gain = 1.0f; // linear; the passes take none
};

/** The design's coefficients (b0, b1, b2, a0, a1, a2, not yet normalised) as JUCE's maker computes
    them in NumericType, from the design's single-precision arguments. */
template <typename NumericType>
std::array<NumericType, 6> makeBiquadCoefficients (double sampleRate, const BiquadDesign& design) noexcept
{
    using Makers = juce::dsp::IIR::ArrayCoefficients<NumericType>;
    const auto frequency = (NumericType) design.frequency;
    const auto q = (NumericType) design.q;
    const auto gain = (NumericType) design.gain;

    switch (design.shape)
    {
        case BiquadDesign::Shape::lowShelf:
            return Makers::makeLowShelf (sampleRate, frequency, q, gain);
        case BiquadDesign::Shape::highShelf:
            return Makers::makeHighShelf (sampleRate, frequency, q, gain);
        case BiquadDesign::Shape::peak:
            return Makers::makePeakFilter (sampleRate, frequency, q, gain);
        case BiquadDesign::Shape::lowPass:
            return Makers::makeLowPass (sampleRate, frequency, q);
        case BiquadDesign::Shape::highPass:
            return Makers::makeHighPass (sampleRate, frequency, q);
    }

    jassertfalse;
    return { 1, 0, 0, 1, 0, 0 };
}
