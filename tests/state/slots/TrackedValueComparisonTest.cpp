#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "state/slots/TrackedValueComparison.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    class TrackedValueComparison : public ::testing::Test
    {
    protected:
        // The comparison as the texts define it: quantise, convert, print, compare.
        bool textsMatch (const juce::String& id, float a, float b)
        {
            auto* parameter = processor.parameters.getParameter (id);
            const auto qa = quantiseTrackedValue (processor.parameters, id, a);
            const auto qb = quantiseTrackedValue (processor.parameters, id, b);
            return trackedValueCompareText (id, trackedRealValue (*parameter, qa)) == trackedValueCompareText (id, trackedRealValue (*parameter, qb));
        }

        bool numbersMatch (const juce::String& id, float a, float b)
        {
            return trackedValuesMatch (processor.parameters, id,
                                       quantiseTrackedValue (processor.parameters, id, a),
                                       quantiseTrackedValue (processor.parameters, id, b));
        }

        float normalised (const juce::String& id, float realValue)
        {
            return processor.parameters.getParameter (id)->getNormalisableRange().convertTo0to1 (realValue);
        }

        QelAudioProcessor processor;
    };
} // namespace

TEST_F (TrackedValueComparison, CutsValuesTheWayTheTextsRead)
{
    struct Case
    {
        const char* id;
        float baseline;
        float current;
        bool match;
    };

    const Case cases[] {
        { ParameterIds::toneTilt, 50.0f, 50.4f, true },
        { ParameterIds::toneTilt, 50.0f, 50.6f, false },
        { ParameterIds::toneTilt, 50.0f, 50.2f, true },
        { ParameterIds::globalMix, 100.0f, 99.6f, true },
        { ParameterIds::globalMix, 100.0f, 99.4f, false },
        { ParameterIds::tubeMix, 30.0f, 30.00004f, true },
        { ParameterIds::tubeMix, 30.0f, 30.0002f, false },
        { ParameterIds::tapeMix, 0.0f, 0.00004f, true },
        { ParameterIds::outLowCutFreq, 0.0f, 9.0f, true }, // both in the off zone
        { ParameterIds::outLowCutFreq, 0.0f, 11.0f, false },
        { ParameterIds::outLowCutFreq, 120.0f, 120.4f, true },
        { ParameterIds::outHighCutFreq, 20001.0f, 19990.0f, false },
        { ParameterIds::outHighCutFreq, 8000.0f, 8000.4f, true },
        { ParameterIds::inputGain, 0.0f, -0.004f, true }, // "0.00" both
        { ParameterIds::inputGain, 0.0f, -0.006f, false },
        { ParameterIds::outputGain, 3.0f, 3.004f, true },
        { ParameterIds::clipMode, 1.0f, 2.0f, false },
        { ParameterIds::trafoOn, 1.0f, 1.0f, true },
        { ParameterIds::tonePost, 0.0f, 1.0f, false },
    };

    for (const auto& c : cases)
    {
        const auto a = normalised (c.id, c.current);
        const auto b = normalised (c.id, c.baseline);
        EXPECT_EQ (numbersMatch (c.id, a, b), c.match) << c.id << " " << c.baseline << " vs " << c.current;
        EXPECT_EQ (textsMatch (c.id, a, b), c.match) << c.id << " " << c.baseline << " vs " << c.current;
    }
}

// A host can leave a boolean or a choice between its steps (0.37 on tonePost). The parameter tree,
// and so a saved state, holds the step; compared by anything else, a slot restored from that
// state would read dirty although nothing changed.
TEST_F (TrackedValueComparison, BooleansAndChoicesCompareByTheStepTheyTake)
{
    struct Case
    {
        const char* id;
        float a, b;
        bool match;
    };

    const Case cases[] {
        { ParameterIds::tonePost, 0.37f, 0.0f, true },
        { ParameterIds::tonePost, 0.63f, 1.0f, true },
        { ParameterIds::tonePost, 0.37f, 0.63f, false },
        { ParameterIds::trafoOn, 0.49f, 0.0f, true },
        { ParameterIds::clipMode, 0.3f, 0.5f, true }, // both round to SAFE
        { ParameterIds::clipMode, 0.2f, 0.3f, false },
        { ParameterIds::toneTilt, 0.371f, 0.37f, true }, // a float compares by its range as before
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (numbersMatch (c.id, c.a, c.b), c.match) << c.id << " " << c.a << " vs " << c.b;
        EXPECT_EQ (textsMatch (c.id, c.a, c.b), c.match) << c.id << " " << c.a << " vs " << c.b;
    }
}

// 20000 Hz compares as "20000", not as "OFF". Quantising, though, passes a value through the
// range, which maps 20000 Hz onto the first normalised value of the off zone (0.98): a value that
// rounds to 20000 therefore reads as OFF once quantised, and a parameter set to 20000 Hz reports
// that normalised value itself.
TEST_F (TrackedValueComparison, HighCutAt20000IsNotOffButQuantisesToIt)
{
    auto* highCut = processor.parameters.getParameter (ParameterIds::outHighCutFreq);
    const auto& range = highCut->getNormalisableRange();
    const auto justBelowOffZone = std::nextafter (0.98f, 0.0f);
    ASSERT_EQ (std::round (range.convertFrom0to1 (justBelowOffZone)), 20000.0f);

    EXPECT_NE (trackedValueCompareText (ParameterIds::outHighCutFreq, 20000.0f), trackedValueCompareText (ParameterIds::outHighCutFreq, 20001.0f));
    EXPECT_FALSE (trackedValuesMatch (processor.parameters, ParameterIds::outHighCutFreq, justBelowOffZone, 1.0f));

    EXPECT_EQ (quantiseTrackedValue (processor.parameters, ParameterIds::outHighCutFreq, justBelowOffZone), 0.98f);
    EXPECT_TRUE (numbersMatch (ParameterIds::outHighCutFreq, justBelowOffZone, 1.0f));
}

TEST_F (TrackedValueComparison, ComparisonTextsOfTheTable)
{
    EXPECT_EQ (trackedValueCompareText (ParameterIds::inputGain, -0.004f), "0.00");
    EXPECT_EQ (trackedValueCompareText (ParameterIds::inputGain, 1.0f), "1.00");
    EXPECT_EQ (trackedValueCompareText (ParameterIds::tubeMix, 12.34567f), "1234.57");
    EXPECT_EQ (trackedValueCompareText (ParameterIds::toneTilt, 50.5f), "51");
    EXPECT_EQ (trackedValueCompareText (ParameterIds::outLowCutFreq, 9.4f), "OFF");
    EXPECT_EQ (trackedValueCompareText (ParameterIds::outLowCutFreq, 9.5f), "10");
    EXPECT_EQ (trackedValueCompareText (ParameterIds::outHighCutFreq, 20000.4f), "20000");
    EXPECT_EQ (trackedValueCompareText (ParameterIds::outHighCutFreq, 20000.5f), "OFF");
    EXPECT_EQ (trackedValueCompareText ("somethingElse", 0.125f), "0.12"); // printing rounds ties to even
}

// The listener compares numbers instead of texts so that it allocates nothing; the verdicts must
// be the texts' verdicts everywhere, ties and off-zone edges included.
TEST_F (TrackedValueComparison, NumbersGiveTheVerdictsOfTheTexts)
{
    const char* ids[] { ParameterIds::inputGain, ParameterIds::toneTilt, ParameterIds::outputGain, ParameterIds::tubeMix,
                        ParameterIds::tapeMix, ParameterIds::clipMode, ParameterIds::trafoOn, ParameterIds::globalMix,
                        ParameterIds::outLowCutFreq, ParameterIds::outHighCutFreq, ParameterIds::tonePost };

    juce::Random random (20240601);
    int disagreements = 0;
    int differingPairs = 0;

    for (const auto* id : ids)
    {
        const auto& range = processor.parameters.getParameter (id)->getNormalisableRange();

        for (int i = 0; i < 20000; ++i)
        {
            const auto a = random.nextFloat();
            float b = a;

            // Neighbours in normalised terms, in real terms around printing ties, and far apart.
            switch (i % 4)
            {
                case 0:
                    b = std::nextafter (a, random.nextBool() ? 1.0f : 0.0f);
                    break;
                case 1:
                    b = a + (random.nextFloat() - 0.5f) * 0.0004f;
                    break;
                case 2:
                {
                    const auto v = range.convertFrom0to1 (a);
                    const auto tie = (std::floor (v * 100.0f) + 0.5f) / 100.0f;
                    b = range.convertTo0to1 (tie + (float) (random.nextInt (3) - 1) * 1.0e-6f);
                    break;
                }
                default:
                    b = random.nextFloat();
                    break;
            }

            const auto byText = textsMatch (id, a, b);
            const auto byNumber = numbersMatch (id, a, b);
            differingPairs += byText ? 0 : 1;

            if (byText != byNumber)
            {
                ++disagreements;
                ADD_FAILURE() << id << ": " << a << " vs " << b << " texts " << byText << " numbers " << byNumber;
            }

            if (disagreements > 10)
                return;
        }
    }

    EXPECT_GT (differingPairs, 1000); // the cases reached both verdicts
}

// Printing rounds exact ties (x.125, x.375, ...) to even; the numbers must do the same.
TEST_F (TrackedValueComparison, ExactPrintingTiesGiveTheVerdictsOfTheTexts)
{
    const auto& range = processor.parameters.getParameter (ParameterIds::inputGain)->getNormalisableRange();
    int tiesFound = 0;

    for (int k = -23; k <= 23; ++k)
    {
        for (const auto fraction : { 0.125f, 0.375f, 0.625f, 0.875f })
        {
            const auto tie = (float) k + (k < 0 ? -fraction : fraction);

            // A normalised value that the range maps exactly onto the tie, if there is one.
            auto n = range.convertTo0to1 (tie);

            for (int step = 0; step < 64 && range.convertFrom0to1 (n) != tie; ++step)
                n = std::nextafter (n, range.convertFrom0to1 (n) < tie ? 1.0f : 0.0f);

            if (range.convertFrom0to1 (n) != tie)
                continue;

            ++tiesFound;

            for (const auto offset : { -0.006f, -0.004f, 0.004f, 0.006f })
            {
                const auto other = range.convertTo0to1 (tie + offset);
                EXPECT_EQ (numbersMatch (ParameterIds::inputGain, n, other), textsMatch (ParameterIds::inputGain, n, other))
                    << tie << " against " << tie + offset;
            }
        }
    }

    EXPECT_GT (tiesFound, 20);
}

TEST_F (TrackedValueComparison, QuantisingSnapsToTheStepAndClamps)
{
    const auto tilt = normalised (ParameterIds::toneTilt, 50.4f);
    EXPECT_FLOAT_EQ (quantiseTrackedValue (processor.parameters, ParameterIds::toneTilt, tilt), 0.5f);
    EXPECT_EQ (quantiseTrackedValue (processor.parameters, ParameterIds::toneTilt, 1.7f), 1.0f);
    EXPECT_EQ (quantiseTrackedValue (processor.parameters, ParameterIds::toneTilt, -0.3f), 0.0f);
    EXPECT_EQ (quantiseTrackedValue (processor.parameters, ParameterIds::inputGain, 0.123456f), 0.123456f); // no step
    EXPECT_EQ (quantiseTrackedValue (processor.parameters, ParameterIds::inputGain, std::nanf ("")), 0.0f);
    EXPECT_EQ (quantiseTrackedValue (processor.parameters, "noSuchParameter", 0.25f), 0.25f);

    // Without a parameter, values within a millionth of each other match.
    EXPECT_TRUE (trackedValuesMatch (processor.parameters, "noSuchParameter", 0.5f, 0.5000009f));
    EXPECT_FALSE (trackedValuesMatch (processor.parameters, "noSuchParameter", 0.5f, 0.50001f));
}

TEST (TrackedValueRounding, RoundsHalvesAwayFromZeroAndLeavesWhatItCannotRound)
{
    EXPECT_EQ (roundToStep (2.5, 1.0), 3.0);
    EXPECT_EQ (roundToStep (-2.5, 1.0), -3.0);
    EXPECT_NEAR (roundToStep (30.00004, 0.0001), 30.0, 1.0e-12);
    EXPECT_EQ (roundToStep (7.3, 0.0), 7.3);
    EXPECT_EQ (roundToStep (7.3, -1.0), 7.3);
    EXPECT_EQ (roundToStep (7.3, std::numeric_limits<double>::infinity()), 7.3);
    EXPECT_TRUE (std::isnan (roundToStep (std::nan (""), 1.0)));
}
