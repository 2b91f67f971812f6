#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

/** A second-order design by one of JUCE's coefficient makers, with its arguments. Every design is
    worked out in double precision; a section that runs in single precision takes it rounded to
    single precision once it is normalised, a section that runs in double precision takes it as it
    is (see Biquad::preciseCoefficients). */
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
    them in NumericType, from the design's single-precision arguments. The single-precision makers
    lose the low end at high rates (a 100 Hz shelf is off by 0.4 dB at 192 kHz): the engine designs
    through designBiquad instead. */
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

/** A normalised design (b0, b1, b2, 1, a1, a2) with each coefficient rounded to the nearest one
    that NumericType holds. */
template <typename NumericType>
std::array<NumericType, 6> roundedBiquad (const std::array<double, 6>& normalised) noexcept
{
    return { (NumericType) normalised[0], (NumericType) normalised[1], (NumericType) normalised[2],
             (NumericType) 1, (NumericType) normalised[4], (NumericType) normalised[5] };
}

/** The design worked out in double precision and normalised there, then rounded to NumericType
    (b0, b1, b2, 1, a1, a2). Assigning it to a JUCE set changes nothing more, since its a0 is 1. */
template <typename NumericType>
std::array<NumericType, 6> designBiquad (double sampleRate, const BiquadDesign& design) noexcept
{
    const auto c = makeBiquadCoefficients<double> (sampleRate, design);
    const auto a0 = c[3];
    return roundedBiquad<NumericType> ({ c[0] / a0, c[1] / a0, c[2] / a0, 1.0, c[4] / a0, c[5] / a0 });
}
