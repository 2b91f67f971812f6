#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#if JUCE_USE_SSE_INTRINSICS
#include <emmintrin.h>
#endif

// A logarithm, an exponential and a square root for level work done once per sample on the audio
// thread: a few instructions each instead of a call into the maths library. Besides its own cost such a call
// makes a loop that keeps filter states in registers save and reload every one of them around it,
// since the calling convention lets it overwrite all vector registers.
//
// The logarithm and the exponential work in double precision and stay within about 1e-9 of the
// true value, a hundredth of a float's rounding step, so their results rounded to float are nearly
// always the correctly rounded ones: a float computed through the exponential differs from one
// computed through powf by a rounding step at most, where the library's own rounding falls the
// other way (about one value in 1500).

/** log2 (x) for a positive, finite, normal x. */
inline double fastLog2 (double x) noexcept
{
    // x = 2^e * m with m in [sqrt (1/2), sqrt (2)): subtracting the bits of sqrt (1/2) before
    // reading the exponent field rounds e to the nearest octave instead of down.
    std::int64_t bits;
    std::memcpy (&bits, &x, sizeof (bits));
    const auto e = (bits - 0x3fe6a09e667f3bcdLL) >> 52;
    const std::int64_t mantissaBits = bits - e * (std::int64_t (1) << 52);
    double m;
    std::memcpy (&m, &mantissaBits, sizeof (m));

    // log2 (m) = 2 atanh (t) / ln 2 with t = (m - 1) / (m + 1), so |t| <= 0.1716: five terms of
    // the odd series leave an error below 1e-9.
    const auto t = (m - 1.0) / (m + 1.0);
    const auto t2 = t * t;
    const auto series = 2.8853900817779268 + t2 * (0.9617966939259757 + t2 * (0.5770780163555853 + t2 * (0.41219858311113244 + t2 * 0.3205988979753252)));
    return (double) e + t * series;
}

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

/** fastExp2 of two values at once, in the two lanes of one register where the processor has them:
    the same arithmetic lane by lane, so each result is exactly fastExp2's. */
inline void fastExp2 (double a, double b, double& twoToA, double& twoToB) noexcept
{
#if JUCE_USE_SSE_INTRINSICS
    const auto y = _mm_setr_pd (a, b);
    const auto roundingShift = _mm_set1_pd (6755399441055744.0);
    const auto shifted = _mm_add_pd (y, roundingShift);
    const auto f = _mm_sub_pd (y, _mm_sub_pd (shifted, roundingShift));
    const auto scale = _mm_castsi128_pd (_mm_slli_epi64 (_mm_add_epi64 (_mm_castpd_si128 (shifted), _mm_set1_epi64x (1023)), 52));

    auto p = _mm_set1_pd (1.3215486790144305e-06);

    for (const auto c : { 1.5252733804059838e-05, 0.00015403530393381606, 0.0013333558146428441, 0.009618129107628477,
                          0.055504108664821576, 0.2402265069591007, 0.6931471805599453, 1.0 })
        p = _mm_add_pd (_mm_mul_pd (p, f), _mm_set1_pd (c));

    const auto result = _mm_mul_pd (p, scale);
    twoToA = _mm_cvtsd_f64 (result);
    twoToB = _mm_cvtsd_f64 (_mm_unpackhi_pd (result, result));
#else
    twoToA = fastExp2 (a);
    twoToB = fastExp2 (b);
#endif
}

/** The power of two fastDecibelsToGain raises: the exponent 0.05 * dB is rounded to float first,
    as decibelsToGain does, so the two nearly always agree exactly. */
inline double decibelsAsOctaves (float decibels) noexcept
{
    const auto exponentOfTen = 0.05f * decibels;
    return 3.321928094887362 * (double) exponentOfTen;
}

/** The gain from 2 raised to decibelsAsOctaves (decibels), with -100 dB and below as silence. */
inline float gainFromOctaves (float decibels, double twoToOctaves) noexcept
{
    return decibels > -100.0f ? (float) twoToOctaves : 0.0f;
}

/** decibelsToGain (Decibels.h) through fastExp2. */
inline float fastDecibelsToGain (float decibels) noexcept
{
    return gainFromOctaves (decibels, fastExp2 (decibelsAsOctaves (decibels)));
}

/** fastDecibelsToGain of two levels at once (fastExp2 of two values). */
inline void fastDecibelsToGain (float first, float second, float& firstGain, float& secondGain) noexcept
{
    double twoToFirst, twoToSecond;
    fastExp2 (decibelsAsOctaves (first), decibelsAsOctaves (second), twoToFirst, twoToSecond);
    firstGain = gainFromOctaves (first, twoToFirst);
    secondGain = gainFromOctaves (second, twoToSecond);
}

/** The correctly rounded square root of x >= 0, as the processor's instruction computes it: without
    the test std::sqrt adds for a negative argument, whose error path is a library call. */
inline double squareRoot (double x) noexcept
{
#if JUCE_USE_SSE_INTRINSICS
    // Both lanes hold x, so that no instruction is spent clearing the upper one.
    return _mm_cvtsd_f64 (_mm_sqrt_pd (_mm_set1_pd (x)));
#else
    return std::sqrt (x);
#endif
}
