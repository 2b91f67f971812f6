// What the audio path makes of the two cut-filter parameter values: whole hertz, the OFF values,
// and the cutoffs the output filters use, which stay below half the sample rate at every rate.
#include "engine/parameters/CutFilterValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

TEST (CutFilterValues, SnapToWholeHertzAndTheOffValues)
{
    struct Case
    {
        float value;
        float lowCut;
        float highCut;
        bool highPassEngaged;
        bool lowPassEngaged;
    };

    const Case cases[] {
        { -5.0f, 0.0f, 10.0f, false, true },
        { 0.0f, 0.0f, 10.0f, false, true },
        { 9.4f, 0.0f, 10.0f, false, true }, // rounds to 9: OFF for the high-pass
        { 9.5f, 10.0f, 10.0f, true, true }, // rounds to 10: engaged at 10 Hz
        { 12.7f, 13.0f, 13.0f, true, true },
        { 8000.4f, 8000.0f, 8000.0f, true, true },
        { 20000.0f, 20000.0f, 20000.0f, true, true },
        { 20000.4f, 20000.0f, 20000.0f, true, true },
        { 20000.5f, 20000.0f, 20001.0f, true, false }, // rounds to 20001: OFF for the low-pass
        { 20001.0f, 20000.0f, 20001.0f, true, false },
        { 25000.0f, 20000.0f, 20001.0f, true, false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (snapLowCutFreq (c.value), c.lowCut) << c.value;
        EXPECT_EQ (snapHighCutFreq (c.value), c.highCut) << c.value;
        EXPECT_EQ (isHighPassEngaged (c.value), c.highPassEngaged) << c.value;
        EXPECT_EQ (isLowPassEngaged (c.value), c.lowPassEngaged) << c.value;
    }
}

TEST (CutFilterValues, EffectiveCutoffsStayWithinTheRangeAndBelowNyquist)
{
    struct Case
    {
        float value;
        float sampleRate;
        float highPass;
        float lowPass;
    };

    const Case cases[] {
        { 0.0f, 44100.0f, 10.0f, 10.0f },           // the high-pass OFF value keeps 10 Hz
        { 20001.0f, 44100.0f, 20000.0f, 20000.0f }, // the low-pass OFF value keeps 20 kHz
        { 100.0f, 44100.0f, 100.0f, 100.0f },
        { 8000.4f, 48000.0f, 8000.0f, 8000.0f },
        { 20000.0f, 44100.0f, 20000.0f, 20000.0f }, // at 44.1 kHz and above nothing is limited
        { 20000.0f, 32000.0f, 15680.0f, 15680.0f }, // 0.49·fs
        { 20001.0f, 32000.0f, 15680.0f, 15680.0f },
        { 20000.0f, 22050.0f, 10804.5f, 10804.5f },
        { 5000.0f, 8000.0f, 3920.0f, 3920.0f },
        { 3000.0f, 8000.0f, 3000.0f, 3000.0f },
    };

    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (effectiveHighPassCutoff (c.value, c.sampleRate), c.highPass) << c.value << " Hz at " << c.sampleRate;
        EXPECT_FLOAT_EQ (effectiveLowPassCutoff (c.value, c.sampleRate), c.lowPass) << c.value << " Hz at " << c.sampleRate;
    }

    for (const auto sampleRate : { 1234.5678f, 8000.0f, 11025.0f, 16000.0f, 22050.0f, 32000.0f, 44100.0f, 192000.0f })
    {
        for (float value = 0.0f; value <= 20001.0f; value += 7.0f)
        {
            ASSERT_LT (effectiveHighPassCutoff (value, sampleRate), 0.5f * sampleRate) << value << " Hz at " << sampleRate;
            ASSERT_LT (effectiveLowPassCutoff (value, sampleRate), 0.5f * sampleRate) << value << " Hz at " << sampleRate;
        }
    }
}

TEST (CutFilterValues, WholeHertzRoundsExactlyAsStdRound)
{
    // The glides round on every sample without the library call; the result must be std::round's
    // to the bit: halves away from zero, signed zeros, the end of the exact range, and the values
    // that are whole already or not numbers at all.
    const float cases[] {
        0.0f,
        -0.0f,
        0.3f,
        -0.3f,
        0.5f,
        -0.5f,
        0.49999997f,
        -0.49999997f,
        1.5f,
        -1.5f,
        2.5f,
        -2.5f,
        9.4f,
        9.5f,
        20000.5f,
        20001.0f,
        1.0e-40f,
        -1.0e-40f,
        8388607.5f,
        -8388607.5f,
        8388608.0f,
        16777217.0f,
        3.0e9f,
        -3.0e9f,
        std::numeric_limits<float>::max(),
        std::numeric_limits<float>::infinity(),
        -std::numeric_limits<float>::infinity(),
    };

    const auto sameBits = [] (float a, float b)
    { return std::memcmp (&a, &b, sizeof (float)) == 0; };

    for (const auto value : cases)
        EXPECT_TRUE (sameBits (CutFilterValues::wholeHertz (value), std::round (value))) << value;

    EXPECT_TRUE (std::isnan (CutFilterValues::wholeHertz (std::numeric_limits<float>::quiet_NaN())));

    // Every value a cut filter's glide passes through, at a step of a few hundredths of a hertz,
    // and the floats on either side of each half.
    for (auto value = -30.0f; value < 21000.0f; value += 0.0371f)
        ASSERT_TRUE (sameBits (CutFilterValues::wholeHertz (value), std::round (value))) << value;

    for (int r = -100; r < 21000; ++r)
    {
        const auto half = (float) r + 0.5f;

        for (const auto value : { std::nextafter (half, -1.0e9f), half, std::nextafter (half, 1.0e9f) })
            ASSERT_TRUE (sameBits (CutFilterValues::wholeHertz (value), std::round (value))) << value;
    }
}
