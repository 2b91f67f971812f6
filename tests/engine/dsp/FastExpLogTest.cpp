// The inline exponential and square root stand in for the maths library on the audio thread. They
// must be accurate enough that a float made from them is the library's but for rare rounding steps,
// and keep the conversions' rules at the edges.
#include "engine/dsp/Decibels.h"
#include "engine/dsp/FastExpLog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace
{
    /** The distance of two finite floats of one sign in steps of the float grid. */
    int floatStepsBetween (float a, float b)
    {
        std::int32_t ia, ib;
        std::memcpy (&ia, &a, sizeof (ia));
        std::memcpy (&ib, &b, sizeof (ib));
        return std::abs (ia - ib);
    }
} // namespace

TEST (FastExpLog, ExponentialStaysWithinHalfAPartInABillion)
{
    for (double y = -40.0; y <= 40.0; y += 0.000931)
        ASSERT_NEAR (fastExp2 (y) / std::exp2 (y), 1.0, 5.0e-10) << y;

    // Whole octaves come out exact, 2^0 among them.
    for (int n = -20; n <= 20; ++n)
        EXPECT_EQ (fastExp2 (n), std::ldexp (1.0, n)) << n;

    // Two at once, lane by lane the same arithmetic.
    for (double y = -30.0; y <= 30.0; y += 0.0137)
    {
        double first, second;
        fastExp2 (y, -0.71 * y, first, second);
        ASSERT_EQ (first, fastExp2 (y)) << y;
        ASSERT_EQ (second, fastExp2 (-0.71 * y)) << y;
    }
}

TEST (FastExpLog, DecibelsToGainMatchesTheLibraryButForRareRoundingSteps)
{
    int differing = 0, total = 0;

    for (float decibels = -99.99f; decibels < 40.0f; decibels += 0.000731f, ++total)
    {
        const auto steps = floatStepsBetween (fastDecibelsToGain (decibels), decibelsToGain (decibels));
        ASSERT_LE (steps, 1) << decibels;
        differing += steps;
    }

    EXPECT_LT (differing, total / 1000);

    // Two levels at once give what each gives alone, the silence rule included.
    for (const auto& [first, second] : { std::pair { -8.5f, -10.0f }, { -3.3f, -120.0f }, { 0.0f, 12.0f } })
    {
        float firstGain, secondGain;
        fastDecibelsToGain (first, second, firstGain, secondGain);
        EXPECT_EQ (firstGain, fastDecibelsToGain (first));
        EXPECT_EQ (secondGain, fastDecibelsToGain (second));
    }

    // The library's rules at the edges: -100 dB and below, and NaN, are silence.
    EXPECT_EQ (fastDecibelsToGain (0.0f), 1.0f);
    EXPECT_EQ (fastDecibelsToGain (-100.0f), 0.0f);
    EXPECT_EQ (fastDecibelsToGain (-1000.0f), 0.0f);
    EXPECT_EQ (fastDecibelsToGain (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (FastExpLog, SquareRootIsTheCorrectlyRoundedOne)
{
    for (double x : { 0.0, 1.0e-300, 0.25, 0.5, 2.0, 3.0, 1.0e10, 12345.678 })
        EXPECT_EQ (squareRoot (x), std::sqrt (x)) << x;
}
