#include "engine/stages/character/CharacterCoefficients.h"

#include "engine/dsp/Decibels.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    // The Q of the shelves and of the second-order low- and high-pass; JUCE's pass formulas use its
    // reciprocal, 1.4144272.
    constexpr float butterworthQ = 0.707f;
} // namespace

bool coefficientInputChanged (float stored, float next, float tolerance) noexcept
{
    if (! std::isfinite (stored) || ! std::isfinite (next))
        return true;

    return std::abs (next - stored) > tolerance;
}

bool characterCoefficientInputsChanged (const CharacterCoefficientInputs& stored,
                                        const CharacterCoefficientInputs& next) noexcept
{
    namespace Tolerance = CharacterCoefficientTolerance;

    return coefficientInputChanged (stored.sampleRate, next.sampleRate, Tolerance::sampleRate)
        || coefficientInputChanged (stored.tilt, next.tilt, Tolerance::tilt)
        || coefficientInputChanged (stored.tapeCurve, next.tapeCurve, Tolerance::tapeCurve)
        || coefficientInputChanged (stored.tape, next.tape, Tolerance::tape)
        || coefficientInputChanged (stored.tube, next.tube, Tolerance::tube);
}

bool advanceCharacterCoefficientInputs (CharacterCoefficientInputs& stored,
                                        const CharacterCoefficientInputs& next,
                                        const CharacterCoefficientInputsAtRest& atRest) noexcept
{
    if (characterCoefficientInputsChanged (stored, next))
    {
        stored = next;
        return true;
    }

    // Every input is finite here and within its tolerance. Only the inputs at rest move, so the
    // sets of a control still gliding keep to the steps the tolerance sets, whatever the others do.
    auto rebuild = false;

    const auto settle = [&rebuild] (bool atRestNow, float& storedValue, float nextValue)
    {
        if (atRestNow && storedValue != nextValue)
        {
            storedValue = nextValue;
            rebuild = true;
        }
    };

    settle (atRest.tilt, stored.tilt, next.tilt);
    settle (atRest.tapeCurve, stored.tapeCurve, next.tapeCurve);
    settle (atRest.tape, stored.tape, next.tape);
    settle (atRest.tube, stored.tube, next.tube);
    return rebuild;
}

BiquadDesign characterSetDesign (int setIndex, const CharacterCoefficientInputs& inputs) noexcept
{
    namespace Set = CharacterCoefficientSet;
    using Shape = BiquadDesign::Shape;

    const auto fs = inputs.sampleRate;
    const auto tilt = inputs.tilt;
    const auto curve = inputs.tapeCurve;

    // A design at or above half the sample rate puts its poles on or outside the unit circle, or
    // wraps round to some other frequency: the 9500 Hz tape shelves below 22.05 kHz, the 4 kHz
    // shelf at 8 kHz, the 700 Hz high-pass and the 752 Hz peak at a rate of a little over 1 kHz.
    // So every set is held at 0.45 of the sample rate; from 8 kHz up that moves only the sets at
    // 4 kHz and above.
    const auto ceiling = 0.45f * fs;
    const auto below = [ceiling] (float hz)
    { return std::min (ceiling, hz); };

    const auto tapeAmount = std::clamp (2.0f * inputs.tape, 0.0f, 1.0f);
    const auto tapeTrim = std::clamp (inputs.tape, 0.0f, 1.0f);
    const auto tubeAmount = std::clamp (inputs.tube, 0.0f, 1.0f);

    switch (setIndex)
    {
        case Set::toneLowShelf:
            return { Shape::lowShelf, below (100.0f), butterworthQ, decibelsToGain (tilt < 50.0f ? (50.0f - tilt) * 24.0f / 50.0f : 0.0f) };
        case Set::toneHighShelf:
            return { Shape::highShelf, below (3000.0f), butterworthQ, decibelsToGain (tilt > 50.0f ? (tilt - 50.0f) * 12.0f / 50.0f : 0.0f) };
        case Set::tonePeak:
            return { Shape::peak, below (1500.0f), 0.707f, decibelsToGain (7.5f * std::clamp ((tilt - 50.0f) / 50.0f, 0.0f, 1.0f)) };
        case Set::tubePrePeak:
            return { Shape::peak, below (1500.0f), 0.707f, decibelsToGain (4.0f * tubeAmount) };
        case Set::tubePostPeak:
            return { Shape::peak, below (5500.0f), 3.0f, decibelsToGain (-2.0f * tubeAmount) };
        case Set::tapeLowPeak:
            return { Shape::peak, below (50.0f), 1.0f, decibelsToGain (4.0f * tapeAmount) };
        case Set::nyquistGuardLowPass:
            return { Shape::lowPass, std::min (0.49f * fs, 20000.0f), butterworthQ };
        case Set::tapeEmphasis:
            return { Shape::highShelf, below (9500.0f), butterworthQ, decibelsToGain (2.0f * curve + 1.5f) };
        case Set::tapeDeEmphasis:
            return { Shape::highShelf, below (9500.0f), butterworthQ, decibelsToGain (-(2.0f * curve + 1.0f)) };
        case Set::tapeSaturationHighPass:
            return { Shape::highPass, below (700.0f), butterworthQ };
        case Set::tapeShelf4k:
            return { Shape::highShelf, below (4000.0f), butterworthQ, decibelsToGain (4.0f * tapeAmount) };
        case Set::tapeShelf10k:
            return { Shape::highShelf, below (10000.0f), butterworthQ, decibelsToGain (-4.0f * tapeTrim) };
        case Set::tapePeak752:
            return { Shape::peak, below (752.0f), 0.5f, decibelsToGain (2.0f * tapeAmount) };
        case Set::tapePeak5k5:
            return { Shape::peak, below (5500.0f), 3.0f, decibelsToGain (-2.0f * tapeTrim) };
        default:
            break;
    }

    jassertfalse;
    return { Shape::peak, below (1000.0f), 1.0f };
}

BiquadDesign neutralCharacterSetDesign (int setIndex, float sampleRate) noexcept
{
    auto design = characterSetDesign (setIndex, { sampleRate, 50.0f, 0.0f, 0.0f, 0.0f });

    if (setIndex == CharacterCoefficientSet::tapeEmphasis)
        design.gain = decibelsToGain (2.0f);
    else if (setIndex == CharacterCoefficientSet::tapeDeEmphasis)
        design.gain = decibelsToGain (-2.0f);

    return design;
}

bool characterSetRunsInDoublePrecision (int setIndex, double sampleRate) noexcept
{
    if (setIndex == CharacterCoefficientSet::toneLowShelf || setIndex == CharacterCoefficientSet::tapeLowPeak)
        return true;

    // Below 1/32 of the rate the poles lie within about 0.2 of z = 1. Every design keeps its
    // frequency whatever the controls, so the neutral one tells.
    return neutralCharacterSetDesign (setIndex, (float) sampleRate).frequency < sampleRate / 32.0;
}

void makeNeutralCharacterCoefficients (CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                       PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                       double sampleRate)
{
    for (int set = 0; set < numCharacterCoefficientSets; ++set)
    {
        const auto design = neutralCharacterSetDesign (set, (float) sampleRate);
        sets[set] = new juce::dsp::IIR::Coefficients<float> (designBiquad<float> (sampleRate, design));
        preciseSets[set] = new juce::dsp::IIR::Coefficients<double> (designBiquad<double> (sampleRate, design));
    }
}

void rebuildCharacterCoefficients (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                   const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                   const CharacterCoefficientInputs& inputs) noexcept
{
    for (int i = 0; i < numCharacterCoefficientSets; ++i)
    {
        // Both arrays come normalised (a0 = 1), so the assignment stores them as they are, into
        // the existing storage. The twin is kept up to date for every set: besides the low sets,
        // which always run on it, a set far below a very high sample rate can land on or outside
        // the stability triangle once rounded to single precision, and its filters then run on it.
        jassert (sets[i] != nullptr && preciseSets[i] != nullptr);
        const auto design = characterSetDesign (i, inputs);
        const auto precise = designBiquad<double> (inputs.sampleRate, design);
        *preciseSets[i] = precise;
        *sets[i] = roundedBiquad<float> (precise);
    }
}

bool updateCharacterCoefficientSets (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                     const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                     CharacterCoefficientInputs& lastInputs,
                                     const CharacterCoefficientInputs& next,
                                     const CharacterCoefficientInputsAtRest& atRest) noexcept
{
    if (! advanceCharacterCoefficientInputs (lastInputs, next, atRest))
        return false;

    rebuildCharacterCoefficients (sets, preciseSets, lastInputs);
    return true;
}

//==============================================================================
namespace
{
    /** The control a set's design follows; the passes follow none (the sample rate alone). */
    float controlOf (int setIndex, const CharacterCoefficientInputs& inputs) noexcept
    {
        namespace Set = CharacterCoefficientSet;

        switch (setIndex)
        {
            case Set::toneLowShelf:
            case Set::toneHighShelf:
            case Set::tonePeak:
                return inputs.tilt;
            case Set::tubePrePeak:
            case Set::tubePostPeak:
                return inputs.tube;
            case Set::tapeEmphasis:
            case Set::tapeDeEmphasis:
                return inputs.tapeCurve;
            case Set::tapeLowPeak:
            case Set::tapeShelf4k:
            case Set::tapeShelf10k:
            case Set::tapePeak752:
            case Set::tapePeak5k5:
                return inputs.tape;
            default:
                return 0.0f;
        }
    }

    /** The frequency in radians per sample as JUCE's shelf and peak makers work it out. */
    double makersOmega (double sampleRate, float frequency) noexcept
    {
        return (2 * juce::MathConstants<double>::pi * juce::jmax ((double) frequency, 2.0)) / sampleRate;
    }
} // namespace

void CharacterCoefficientRebuilder::reset() noexcept
{
    preparedRate = 0.0f;

    for (auto& input : designedFrom)
        input = std::numeric_limits<float>::quiet_NaN();
}

void CharacterCoefficientRebuilder::prepareForRate (float sampleRate) noexcept
{
    preparedRate = sampleRate;

    for (int set = 0; set < numCharacterCoefficientSets; ++set)
    {
        const auto design = neutralCharacterSetDesign (set, sampleRate);
        auto& t = terms[set];

        if (design.shape == BiquadDesign::Shape::lowPass || design.shape == BiquadDesign::Shape::highPass)
        {
            const auto c = makeBiquadCoefficients<double> (sampleRate, design);
            t.fixed = { c[0] / c[3], c[1] / c[3], c[2] / c[3], 1.0, c[4] / c[3], c[5] / c[3] };
            continue;
        }

        const auto omega = makersOmega (sampleRate, design.frequency);
        t.cosine = std::cos (omega);
        t.sine = std::sin (omega);
        t.alpha = std::sin (omega) / ((double) design.q * 2);
        t.c2 = -2 * std::cos (omega);
    }
}

std::array<double, 6> CharacterCoefficientRebuilder::design (int setIndex, const CharacterCoefficientInputs& inputs) const noexcept
{
    // The makers' own arithmetic (juce::dsp::IIR::ArrayCoefficients<double>), with the rate's
    // terms in place of their sine and cosine, then normalised by a0 as designBiquad does.
    const auto d = characterSetDesign (setIndex, inputs);
    const auto& t = terms[setIndex];
    const auto gain = (double) d.gain;
    const auto q = (double) d.q;
    std::array<double, 6> c;

    switch (d.shape)
    {
        case BiquadDesign::Shape::lowShelf:
        case BiquadDesign::Shape::highShelf:
        {
            const auto A = juce::jmax (0.0, std::sqrt (gain));
            const auto aminus1 = A - 1;
            const auto aplus1 = A + 1;
            const auto coso = t.cosine;
            const auto beta = t.sine * std::sqrt (A) / q;
            const auto aminus1TimesCoso = aminus1 * coso;

            if (d.shape == BiquadDesign::Shape::lowShelf)
                c = { A * (aplus1 - aminus1TimesCoso + beta), A * 2 * (aminus1 - aplus1 * coso), A * (aplus1 - aminus1TimesCoso - beta),
                      aplus1 + aminus1TimesCoso + beta, -2 * (aminus1 + aplus1 * coso), aplus1 + aminus1TimesCoso - beta };
            else
                c = { A * (aplus1 + aminus1TimesCoso + beta), A * -2 * (aminus1 + aplus1 * coso), A * (aplus1 + aminus1TimesCoso - beta),
                      aplus1 - aminus1TimesCoso + beta, 2 * (aminus1 - aplus1 * coso), aplus1 - aminus1TimesCoso - beta };
            break;
        }

        case BiquadDesign::Shape::peak:
        {
            const auto A = juce::jmax (0.0, std::sqrt (gain));
            const auto alphaTimesA = t.alpha * A;
            const auto alphaOverA = t.alpha / A;
            c = { 1 + alphaTimesA, t.c2, 1 - alphaTimesA, 1 + alphaOverA, t.c2, 1 - alphaOverA };
            break;
        }

        case BiquadDesign::Shape::lowPass:
        case BiquadDesign::Shape::highPass:
            return t.fixed;
    }

    const auto a0 = c[3];
    return { c[0] / a0, c[1] / a0, c[2] / a0, 1.0, c[4] / a0, c[5] / a0 };
}

void CharacterCoefficientRebuilder::rebuild (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                             const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                             const CharacterCoefficientInputs& inputs) noexcept
{
    // Every set follows the sample rate; a rate that differs by a rounding step is a new rate.
    if (inputs.sampleRate != preparedRate)
    {
        reset();
        prepareForRate (inputs.sampleRate);
    }

    for (int set = 0; set < numCharacterCoefficientSets; ++set)
    {
        // Exact comparison: a NaN never equals what it was designed from, so it is designed again.
        const auto control = controlOf (set, inputs);

        if (control == designedFrom[set])
            continue;

        designedFrom[set] = control;
        const auto precise = design (set, inputs);
        const auto single = roundedBiquad<float> (precise);

        jassert (sets[set] != nullptr && preciseSets[set] != nullptr);
        jassert (sets[set]->coefficients.size() == 5 && preciseSets[set]->coefficients.size() == 5);
        auto* preciseStorage = preciseSets[set]->getRawCoefficients();
        auto* singleStorage = sets[set]->getRawCoefficients();

        // The set keeps b0, b1, b2, a1, a2: a0 is 1 and not stored.
        for (int i : { 0, 1, 2, 4, 5 })
        {
            *preciseStorage++ = precise[(size_t) i];
            *singleStorage++ = single[(size_t) i];
        }
    }
}

bool updateCharacterCoefficientSets (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                     const PreciseCharacterCoefficientsPtr (&preciseSets)[numCharacterCoefficientSets],
                                     CharacterCoefficientInputs& lastInputs,
                                     const CharacterCoefficientInputs& next,
                                     CharacterCoefficientRebuilder& rebuilder,
                                     const CharacterCoefficientInputsAtRest& atRest) noexcept
{
    if (! advanceCharacterCoefficientInputs (lastInputs, next, atRest))
        return false;

    rebuilder.rebuild (sets, preciseSets, lastInputs);
    return true;
}
