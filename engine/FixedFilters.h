#pragma once

#include "engine/FilterPair.h"

#include <juce_dsp/juce_dsp.h>

/** The two filters every wet block passes last before the limiter: a low-pass just below half the
    sample rate (min (0.49 fs, 20 kHz)), then a 10 Hz DC blocker. */
class FixedFilters
{
public:
    /** Designs the DC blocker for the spec's rate and clears both filters. Above about 183 kHz the
        DC blocker rounded to single precision has a pole on or outside the unit circle; there it
        runs on its double-precision twin. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears both filters' states. */
    void reset() noexcept;

    /** The guard low-pass runs on a set it shares with the character core, which rebuilds it with
        its own sets, so that the guard follows a change of the sample rate with them. */
    void shareGuardLowPass (const Biquad::CoefficientsPtr& set, const Biquad::PreciseCoefficientsPtr& preciseSet) noexcept;

    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    const FilterPair& getGuardLowPass() const noexcept { return nyquistGuardLowPass; }
    const FilterPair& getDcBlocker() const noexcept { return dcBlocker; }

private:
    FilterPair nyquistGuardLowPass;
    FilterPair dcBlocker;
};
