#pragma once

#include "engine/dsp/FilterPair.h"

#include <juce_dsp/juce_dsp.h>

/** The two filters every wet block passes last before the limiter: a low-pass just below half the
    sample rate (min (0.49 fs, 20 kHz)), then a 10 Hz DC blocker. */
class FixedFilters
{
public:
    /** Designs the DC blocker for the ProcessSpec's rate and clears both filters. The DC blocker's poles
        sit about 1e-3 from z = 1 at 48 kHz: it runs in double precision at every rate, where single
        precision would amplify its own rounding by some 115 dB, move its corner by 2 % (48 kHz) to
        19 % (176.4 kHz), and from about 183 kHz put a pole outside the unit circle. */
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
