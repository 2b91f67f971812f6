#include "engine/CharacterCoefficients.h"

#include <algorithm>
#include <cmath>

namespace
{
    using Designs = juce::dsp::IIR::ArrayCoefficients<float>;

    // The Q of the shelves and of the second-order low- and high-pass; JUCE's pass formulas use its
    // reciprocal, 1.4144272.
    constexpr float butterworthQ = 0.707f;

    float gainFactor (float decibels) noexcept
    {
        return juce::Decibels::decibelsToGain (decibels, -100.0f);
    }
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

std::array<float, 6> designCharacterCoefficients (int setIndex, const CharacterCoefficientInputs& inputs) noexcept
{
    namespace Set = CharacterCoefficientSet;

    const auto fs = inputs.sampleRate;
    const double rate = fs;
    const auto tilt = inputs.tilt;
    const auto curve = inputs.tapeCurve;

    // Designs near or above half the sample rate would put their poles on or outside the unit
    // circle (the 9500 Hz tape shelves below 22.05 kHz, the 4 kHz shelf at 8 kHz), so every shelf
    // and peak that can get there is held at 0.45 of the sample rate.
    const auto ceiling = 0.45f * fs;
    const auto below = [ceiling] (float hz) { return std::min (ceiling, hz); };

    const auto tapeAmount = std::clamp (2.0f * inputs.tape, 0.0f, 1.0f);
    const auto tapeTrim = std::clamp (inputs.tape, 0.0f, 1.0f);
    const auto tubeAmount = std::clamp (inputs.tube, 0.0f, 1.0f);

    switch (setIndex)
    {
        case Set::toneLowShelf:
            return Designs::makeLowShelf (rate, 100.0f, butterworthQ, gainFactor (tilt < 50.0f ? (50.0f - tilt) * 24.0f / 50.0f : 0.0f));
        case Set::toneHighShelf:
            return Designs::makeHighShelf (rate, 3000.0f, butterworthQ, gainFactor (tilt > 50.0f ? (tilt - 50.0f) * 12.0f / 50.0f : 0.0f));
        case Set::tonePeak:
            return Designs::makePeakFilter (rate, below (1500.0f), 0.707f, gainFactor (7.5f * std::clamp ((tilt - 50.0f) / 50.0f, 0.0f, 1.0f)));
        case Set::tubePrePeak:
            return Designs::makePeakFilter (rate, below (1500.0f), 0.707f, gainFactor (4.0f * tubeAmount));
        case Set::tubePostPeak:
            return Designs::makePeakFilter (rate, below (5500.0f), 3.0f, gainFactor (-2.0f * tubeAmount));
        case Set::tapeLowPeak:
            return Designs::makePeakFilter (rate, 50.0f, 1.0f, gainFactor (4.0f * tapeAmount));
        case Set::nyquistGuardLowPass:
            return Designs::makeLowPass (rate, std::min (0.49f * fs, 20000.0f), butterworthQ);
        case Set::tapeEmphasis:
            return Designs::makeHighShelf (rate, below (9500.0f), butterworthQ, gainFactor (2.0f * curve + 1.5f));
        case Set::tapeDeEmphasis:
            return Designs::makeHighShelf (rate, below (9500.0f), butterworthQ, gainFactor (-(2.0f * curve + 1.0f)));
        case Set::tapeSaturationHighPass:
            return Designs::makeHighPass (rate, 700.0f, butterworthQ);
        case Set::tapeShelf4k:
            return Designs::makeHighShelf (rate, below (4000.0f), butterworthQ, gainFactor (4.0f * tapeAmount));
        case Set::tapeShelf10k:
            return Designs::makeHighShelf (rate, below (10000.0f), butterworthQ, gainFactor (-4.0f * tapeTrim));
        case Set::tapePeak752:
            return Designs::makePeakFilter (rate, 752.0f, 0.5f, gainFactor (2.0f * tapeAmount));
        case Set::tapePeak5k5:
            return Designs::makePeakFilter (rate, below (5500.0f), 3.0f, gainFactor (-2.0f * tapeTrim));
        default:
            break;
    }

    jassertfalse;
    return { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
}

void rebuildCharacterCoefficients (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                   const CharacterCoefficientInputs& inputs) noexcept
{
    for (int i = 0; i < numCharacterCoefficientSets; ++i)
    {
        // The array assignment normalises by a0 exactly as the makers do, into the existing storage.
        jassert (sets[i] != nullptr && sets[i]->coefficients.getNumAllocated() >= 8);
        *sets[i] = designCharacterCoefficients (i, inputs);
    }
}

bool updateCharacterCoefficientSets (const CharacterCoefficientsPtr (&sets)[numCharacterCoefficientSets],
                                     CharacterCoefficientInputs& lastInputs,
                                     const CharacterCoefficientInputs& next) noexcept
{
    if (! characterCoefficientInputsChanged (lastInputs, next))
        return false;

    lastInputs = next;
    rebuildCharacterCoefficients (sets, next);
    return true;
}
