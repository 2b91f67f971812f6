#pragma once

#include "engine/parameters/ParameterLayout.h"

#include <cmath>

// What the audio path makes of the two cut-filter parameter values. Cutoffs are whole hertz
// (halves away from zero); 0 and 20001 are the OFF values of the high-pass and the low-pass.
namespace CutFilterValues
{
    // 0.49·fs keeps a cutoff clear of half the sample rate, where the state-variable filter's
    // tan() prewarp blows up.
    inline float highestCutoffBelowNyquist (float sampleRate) noexcept
    {
        return 0.49f * sampleRate;
    }

    /** std::round (halves away from zero), bit for bit, NaN, infinities and signed zeros
        included, without its library call: the cut filters' glides round their values on every
        sample. Below 2^23 the truncated value and the fraction it leaves are both exact; from
        there on every float is whole already. */
    inline float wholeHertz (float value) noexcept
    {
        if (! (std::abs (value) < 8388608.0f))
            return value;

        const auto truncated = (float) (int) value;
        const auto fraction = std::abs (value - truncated);
        return std::copysign (fraction >= 0.5f ? std::abs (truncated) + 1.0f : std::abs (truncated), value);
    }

    /** A whole-hertz value as the cutoff a filter uses: within 10..20000 (so an OFF value gives
        the end of the range), and never above 0.49·fs, so that low sample rates cannot push the
        filter past half the sample rate. */
    inline float cutoffInUse (float wholeHertzValue, float sampleRate) noexcept
    {
        const auto r = juce::jlimit (CutFilterRange::lowestCutoff, CutFilterRange::highestCutoff, wholeHertzValue);
        return std::min (highestCutoffBelowNyquist (sampleRate), r);
    }
} // namespace CutFilterValues

/** The outLowCutFreq value as stored: OFF (0) below 10 Hz, else whole hertz up to 20000. */
inline float snapLowCutFreq (float value) noexcept
{
    const auto r = CutFilterValues::wholeHertz (value);
    return r < CutFilterRange::lowestCutoff ? CutFilterRange::lowCutOff : std::min (r, CutFilterRange::highestCutoff);
}

/** The outHighCutFreq value as stored: OFF (20001) above 20000 Hz, else whole hertz from 10. */
inline float snapHighCutFreq (float value) noexcept
{
    const auto r = CutFilterValues::wholeHertz (value);
    return r > CutFilterRange::highestCutoff ? CutFilterRange::highCutOff : std::max (r, CutFilterRange::lowestCutoff);
}

inline bool isHighPassEngaged (float value) noexcept
{
    return CutFilterValues::wholeHertz (value) >= CutFilterRange::lowestCutoff;
}

inline bool isLowPassEngaged (float value) noexcept
{
    return CutFilterValues::wholeHertz (value) <= CutFilterRange::highestCutoff;
}

/** The high-pass cutoff in use: whole hertz within 10..20000 (OFF gives 10), never above 0.49·fs. */
inline float effectiveHighPassCutoff (float value, float sampleRate) noexcept
{
    return CutFilterValues::cutoffInUse (CutFilterValues::wholeHertz (value), sampleRate);
}

/** The low-pass cutoff in use: whole hertz within 10..20000 (OFF gives 20000), never above
    0.49·fs. */
inline float effectiveLowPassCutoff (float value, float sampleRate) noexcept
{
    return CutFilterValues::cutoffInUse (CutFilterValues::wholeHertz (value), sampleRate);
}
