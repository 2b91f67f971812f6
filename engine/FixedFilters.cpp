/*
 * Applies the guard low-pass and then the DC blocker to each wet block, both as filter pairs.
 */
#include "engine/FixedFilters.h"

void FixedFilters::prepare (const juce::dsp::ProcessSpec& spec)
{
    dcBlocker.makeFixedDesign (spec.sampleRate, { BiquadDesign::Shape::highPass, 10.0f, 0.707f });
    dcBlocker.runInDoublePrecision();
    // Clears any states left over from the previous sample rate's design.
    reset();
}

void FixedFilters::reset() noexcept
{
    nyquistGuardLowPass.reset();
    dcBlocker.reset();
}

void FixedFilters::shareGuardLowPass (const Biquad::CoefficientsPtr& set, const Biquad::PreciseCoefficientsPtr& preciseSet) noexcept
{
    nyquistGuardLowPass.share (set, preciseSet);
}

void FixedFilters::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    nyquistGuardLowPass.process (block);
    dcBlocker.process (block);
}
