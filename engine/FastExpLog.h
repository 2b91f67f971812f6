#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#if JUCE_USE_SSE_INTRINSICS
#include <emmintrin.h>
#endif

// An exponential and a square root for level work done once per sample on the audio thread: a
// few instructions each instead of a call into the maths library. Besides its own cost such a call
// makes a loop that keeps filter states in registers save and reload every one of them around it,
// since the calling convention lets it overwrite all vector registers.
//
// The exponential works in double precision and stays within about 4e-10 of the true value, a
// hundredth of a float's rounding step, so its results rounded to float are nearly always the
// correctly rounded ones: a float computed through it differs from one computed through powf by a
// rounding step at most, where the library's own rounding falls the other way (about one value in
// 1500).

/** 2^y for |y| < 1000. */
inline double fastExp2 (double y) noexcept
{
    // y = n + f with n the nearest integer and |f| <= 1/2: adding 1.5 * 2^52 leaves n in the low
    // bits of the mantissa, and 2^n is built directly as the exponent field of a double.
    constexpr double roundingShift = 6755399441055744.0;
    const auto shifted = y + roundingShift;
    const auto f = y - (shifted - roundingShift);

    std::uint64_t bits;
    std::memcpy (&bits, &shifted, sizeof (bits));
    const auto scaleBits = (bits + 1023u) << 52;
    double scale;
    std::memcpy (&scale, &scaleBits, sizeof (scale));

    // 2^f = e^(f ln 2) by its Taylor series to the eighth power: within 4e-10 for |f| <= 1/2.
    const auto p = 1.0 + f * (0.6931471805599453 + f * (0.2402265069591007 + f * (0.055504108664821576 + f * (0.009618129107628477 + f * (0.0013333558146428441 + f * (0.00015403530393381606 + f * (1.5252733804059838e-05 + f * 1.3215486790144305e-06)))))));
    return p * scale;
}

/** decibelsToGain (Decibels.h) through fastExp2: -100 dB and below is silence, and the exponent
    0.05 * dB is rounded to float first as there, so the two nearly always agree exactly. */
inline float fastDecibelsToGain (float decibels) noexcept
{
    const auto exponentOfTen = 0.05f * decibels;
    return decibels > -100.0f ? (float) fastExp2 (3.321928094887362 * (double) exponentOfTen) : 0.0f;
}

/** The correctly rounded square root of x >= 0, as the processor's instruction computes it: without
    the test std::sqrt adds for a negative argument, whose error path is a library call. */
inline double squareRoot (double x) noexcept
{
#if JUCE_USE_SSE_INTRINSICS
    return _mm_cvtsd_f64 (_mm_sqrt_sd (_mm_setzero_pd(), _mm_set_sd (x)));
#else
    return std::sqrt (x);
#endif
}
