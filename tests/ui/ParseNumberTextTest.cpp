/*
 * Tests parseNumberText: which texts it takes as numbers and which it refuses, and that a point
 * still reads as a decimal point when the C library's numeric locale uses a comma.
 */
#include "ui/toolkit/ParseNumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

TEST (ParseNumberText, AcceptsSignDigitsAndOneSeparator)
{
    struct Case
    {
        const char* text;
        double expected;
    };

    // Either a point or a comma is the decimal separator, surrounding spaces are trimmed and
    // leading zeros are allowed.
    const Case cases[] = {
        { "+5", 5.0 },
        { "5.", 5.0 },
        { ".5", 0.5 },
        { "1,5", 1.5 },
        { "-1,25", -1.25 },
        { "  -3  ", -3.0 },
        { "0", 0.0 },
        { "-0.001", -0.001 },
        { "007", 7.0 },
        { "20000", 20000.0 },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseNumberText (c.text);
        ASSERT_TRUE (parsed.has_value()) << c.text;
        // Exact comparison: each expected value is the double nearest its literal, which parsing
        // must produce.
        EXPECT_EQ (*parsed, c.expected) << c.text;
    }
}

TEST (ParseNumberText, RefusesEverythingElse)
{
    // Four hundred nines exceed the largest double, about 1.8e308; the other text is 1e-401, below
    // the smallest denormal, about 4.9e-324.
    const std::string hugeNumber (400, '9');
    const auto underflowing = "0." + std::string (400, '0') + "1";

    const std::string refused[] = {
        "", "   ", "-", "+", ".", ",", "+.",
        "1,5.0", "1.5,0",          // both separators
        "1.2.3", "1,2,3",          // a separator twice
        "1e3", "1E-3", "0x10",     // exponents and hex
        "5 %", "5%", "5dB", "abc", // units and letters
        "1 000", "5-", "+-5", "--5",
        "inf", "nan", "infinity",
        hugeNumber,   // beyond the double range
        underflowing, // below it
    };

    for (const auto& text : refused)
        EXPECT_FALSE (parseNumberText (juce::String (text)).has_value()) << "\"" << text << "\"";

    // Digits of other scripts are not ASCII digits.
    EXPECT_FALSE (parseNumberText (juce::String (juce::CharPointer_UTF8 ("\xd9\xa3"))).has_value());
}

namespace
{
    /** Points glibc's locale search (LOCPATH) at a folder for as long as it lives. */
    class ScopedLocalePath
    {
    public:
        explicit ScopedLocalePath (const char* folder)
        {
            if (const auto* current = std::getenv ("LOCPATH"))
                previous = current;

            ::setenv ("LOCPATH", folder, 1);
        }

        ~ScopedLocalePath()
        {
            if (previous.has_value())
                ::setenv ("LOCPATH", previous->c_str(), 1);
            else
                ::unsetenv ("LOCPATH");
        }

    private:
        std::optional<std::string> previous;
    };
} // namespace

TEST (ParseNumberText, PointMeansTheSameUnderACommaLocale)
{
#ifdef QEL_COMMA_LOCALE_DIR
    // The build compiles de_DE.UTF-8 into a folder of its own.
    const ScopedLocalePath localePath (QEL_COMMA_LOCALE_DIR);
#endif

    const char* const commaLocales[] = { "de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "nl_NL.UTF-8" };
    // setlocale returns static storage that the next call overwrites, so the current name is
    // copied.
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    const char* installed = nullptr;

    // The first name setlocale accepts wins; a refused name leaves the locale as it was.
    for (auto* name : commaLocales)
        if ((installed = std::setlocale (LC_NUMERIC, name)) != nullptr)
            break;

    // Skipping returns from the test; the locale path is still restored by its guard.
    if (installed == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    const auto point = parseNumberText ("1.5");
    const auto comma = parseNumberText ("2,5");
    // Restored before any ASSERT can return early and leave the comma locale in place for later
    // tests.
    std::setlocale (LC_NUMERIC, previous.c_str());

    ASSERT_TRUE (point.has_value());
    EXPECT_EQ (*point, 1.5);
    ASSERT_TRUE (comma.has_value());
    EXPECT_EQ (*comma, 2.5);
}
