#pragma once

#include "engine/dsp/Biquad.h"
#include "engine/dsp/BiquadDesign.h"

#include <juce_dsp/juce_dsp.h>

/** One second-order section per channel (element 0 for the first channel, element 1 for the
    second). Both hold a counted reference to the same coefficient set, and so may pairs elsewhere
    (the same pair of the other character chain), so an in-place update of the set retunes all of
    them at once. */
struct FilterPair
{
    Biquad filters[2];

    Biquad& operator[] (int channel) noexcept { return filters[channel]; }
    const Biquad& operator[] (int channel) const noexcept { return filters[channel]; }

    /** Clears both sections' states. */
    void reset() noexcept;

    /** Gives both sections the set and its double-precision twin. */
    void share (const Biquad::CoefficientsPtr& set, const Biquad::PreciseCoefficientsPtr& preciseSet) noexcept;

    /** Gives both sections the set and twin another pair runs on. */
    void shareWith (const FilterPair& other) noexcept;

    /** Marks both sections to run in double precision (see Biquad), or no longer: for a pair whose
        poles sit close to z = 1. */
    void runInDoublePrecision (bool shouldRunThere = true) noexcept;

    /** Makes a set of its own for a design that never changes, with its double-precision twin, for
        both sections. Allocates: for preparation only. */
    void makeFixedDesign (double sampleRate, const BiquadDesign& design);

    /** Runs section c over channel c of the block, for each of its one or two channels, each in
        the precision its set needs, then sets each state value within +-1e-8 of zero to exactly
        zero. */
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;
};
