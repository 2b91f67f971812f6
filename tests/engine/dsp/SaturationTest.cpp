/*
 * Checks the saturation helpers against fixed numbers: the tape and tube amount curves at a few
 * amounts, the clip points and symmetry of the rational tanh, how far it strays from std::tanh,
 * and which curve saturate and driveShaper pick.
 */
#include "engine/dsp/Saturation.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (Saturation, AmountCurvesFollowTheirKnee)
{
    struct Case
    {
        // Expected curve values for each amount.
        float amount, tape, tube;
    };

    // Tape saturates fully from about 0.68; the tube only at 1.
    const Case cases[] {
        { 0.0f, 0.0f, 0.0f },
        { 0.25f, 0.24f, 0.1625f },
        { 0.5f, 0.48f, 0.325f },
        { 0.75f, 1.0f, 0.8125f },
        { 1.0f, 1.0f, 1.0f },
    };

    // EXPECT_FLOAT_EQ allows a few float steps, because the expected values are written as
    // decimals.
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (tapeCurve (c.amount), c.tape) << c.amount;
        EXPECT_FLOAT_EQ (tubeCurve (c.amount), c.tube) << c.amount;
    }

    EXPECT_LT (tapeCurve (0.67f), 1.0f);
    EXPECT_EQ (tapeCurve (0.69f), 1.0f);
    // A negative amount gives no saturation.
    EXPECT_EQ (tapeCurve (-1.0f), 0.0f);
}

TEST (Saturation, RationalTanhIsExactAtItsClipPointsAndBounded)
{
    EXPECT_EQ (rationalTanh (5.0f), 1.0f);
    EXPECT_EQ (rationalTanh (3.0f), 1.0f);
    EXPECT_EQ (rationalTanh (-5.0f), -1.0f);
    EXPECT_FLOAT_EQ (rationalTanh (1.0f), 7.0f / 9.0f);
    // An input of 0 gives exactly 0.
    EXPECT_EQ (rationalTanh (0.0f), 0.0f);

    // Odd, monotonic and within 0.03 of tanh over the whole range.
    auto previous = -1.0f;
    // previous starts at -1, the lower bound of the curve, so the first comparison can't fail when
    // the curve is bounded.
    for (auto x = -6.0f; x <= 6.0f; x += 0.01f)
    {
        const auto y = rationalTanh (x);
        // Exact equality: the curve must be odd in every bit, not just close.
        EXPECT_EQ (rationalTanh (-x), -y);
        EXPECT_GE (y, previous) << x;
        EXPECT_NEAR (y, std::tanh (x), 0.03f) << x;
        previous = y;
    }
}

TEST (Saturation, SaturateSelectsTheApproximationAndDriveShaperScalesTheInput)
{
    EXPECT_EQ (saturate (0.7f, true), rationalTanh (0.7f));
    EXPECT_EQ (saturate (0.7f, false), std::tanh (0.7f));

    // The drive runs from x1 at d = 0 to x11 at d = 1.
    EXPECT_EQ (driveShaper (0.05f, 0.0f, false), std::tanh (0.05f));
    // Drive d scales the input by 1 + 10d, so d = 0.5 gives 6, as in the next check.
    EXPECT_EQ (driveShaper (0.05f, 1.0f, true), rationalTanh (0.05f * 11.0f));
    EXPECT_EQ (driveShaper (0.05f, 0.5f, false), std::tanh (0.05f * 6.0f));
}
