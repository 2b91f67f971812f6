#include "state/slots/BaselineList.h"

#include <gtest/gtest.h>

TEST (BaselineList, PrintsNineDecimalsOfTheWidenedFloat)
{
    const BaselineList::Values values { 0.5f, 0.7f, 1.0f, 0.0f, -0.25f, 0.02f, 1.5f, 0.0f, 0.0f, 1.0f, 0.0f };

    EXPECT_EQ (BaselineList::format (values),
               "0.500000000,0.699999988,1.000000000,0.000000000,-0.250000000,0.020000000,1.500000000,"
               "0.000000000,0.000000000,1.000000000,0.000000000");
}

TEST (BaselineList, ReadsItemsAsPlainDecimalNumbers)
{
    struct Case
    {
        const char* text;
        std::array<float, 4> firstFour;
        const char* why;
    };

    const Case cases[] {
        { "0.1,0.2,0.3", { 0.1f, 0.2f, 0.3f, 0.0f }, "three items, the rest 0" },
        { "1e-05,0.5", { 0.0f, 0.5f, 0.0f, 0.0f }, "an exponent is not a plain number" },
        { "1.500000000,-0.5", { 1.5f, -0.5f, 0.0f, 0.0f }, "stored as read, unclamped" },
        { " 0.25 ,,  ,0.75,abc,0.1", { 0.25f, 0.75f, 0.0f, 0.1f }, "blanks trimmed, empty items dropped" },
        { "", { 0.0f, 0.0f, 0.0f, 0.0f }, "empty" },
        // Beyond a float, but not beyond a double: narrowing it would be undefined.
        { "1000000000000000000000000000000000000000,-0.5", { 0.0f, -0.5f, 0.0f, 0.0f }, "beyond a float" },
    };

    for (const auto& c : cases)
    {
        const auto values = BaselineList::parse (c.text);

        for (size_t i = 0; i < c.firstFour.size(); ++i)
            EXPECT_FLOAT_EQ (values[i], c.firstFour[i]) << c.why << " item " << i;

        for (size_t i = c.firstFour.size(); i < values.size(); ++i)
            EXPECT_EQ (values[i], 0.0f) << c.why << " item " << i;
    }

    // Only the first eleven items count.
    const auto twelve = BaselineList::parse ("1,1,1,1,1,1,1,1,1,1,0.5,0.25");
    EXPECT_EQ (twelve[10], 0.5f);
}

TEST (BaselineList, WhatItWritesReadsBackToTheSameText)
{
    // Nine decimals do not hold every small float exactly; the text must still be stable, and
    // values as large as a float allows must not be cut off.
    BaselineList::Values values { 0.001234567f, 3.0e38f, -1.0e-7f, 0.999999f, 1.0e-9f, 0.3f, 0.0f, 0.5f, 1.0f, 0.25f, 0.125f };

    const auto first = BaselineList::format (values);
    const auto second = BaselineList::format (BaselineList::parse (first));

    EXPECT_EQ (first, second);
    EXPECT_FLOAT_EQ (BaselineList::parse (first)[1], 3.0e38f);
}
