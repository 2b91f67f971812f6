#include "engine/CharacterCoefficients.h"

#include "engine/Decibels.h"

#include <algorithm>
#include <cmath>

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
                                     const CharacterCoefficientInputs& next) noexcept
{
    if (! characterCoefficientInputsChanged (lastInputs, next))
        return false;

    lastInputs = next;
    rebuildCharacterCoefficients (sets, preciseSets, next);
    return true;
}
