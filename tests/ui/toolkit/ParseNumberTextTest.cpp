#include "ui/toolkit/ParseNumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

TEST (ParseNumberText, AcceptsSignDigitsAndOneSeparator)
{
    struct Case
    {
        const char* text;
        double expected;
    };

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
        // Read to the nearest double, however many zeros lead or digits follow.
        { "0.1", 0.1 },
        { "0.00000000000000001234", 1.234e-17 },
        { "1234567890123456789012", 1234567890123456789012.0 },
        { "3.14159265358979323846264338327950288", 3.14159265358979323846264338327950288 },
    };

    for (const auto& c : cases)
    {
        const auto parsed = parseNumberText (c.text);
        ASSERT_TRUE (parsed.has_value()) << c.text;
        EXPECT_EQ (*parsed, c.expected) << c.text;
    }

    // Written out in full: the largest double, and a small one far behind the point.
    const struct
    {
        std::string text;
        double expected;
    } longCases[] = {
        { "17976931348623157" + std::string (292, '0'), std::numeric_limits<double>::max() },
        { "0." + std::string (305, '0') + "25", 2.5e-306 },
    };

    for (const auto& c : longCases)
    {
        const auto parsed = parseNumberText (juce::String (c.text));
        ASSERT_TRUE (parsed.has_value()) << c.expected;
        EXPECT_EQ (*parsed, c.expected);
    }
}

TEST (ParseNumberText, RefusesEverythingElse)
{
    const std::string hugeNumber (400, '9');
    const auto justAboveTheLargest = "1" + std::string (309, '0');
    const auto underflowing = "0." + std::string (400, '0') + "1";
    const auto belowTheSmallestNormal = "0." + std::string (309, '0') + "1"; // 1e-310

    const std::string refused[] = {
        "", "   ", "-", "+", ".", ",", "+.",
        "1,5.0", "1.5,0",          // both separators
        "1.2.3", "1,2,3",          // a separator twice
        "1e3", "1E-3", "0x10",     // exponents and hex
        "5 %", "5%", "5dB", "abc", // units and letters
        "1 000", "5-", "+-5", "--5",
        "inf", "nan", "infinity",
        hugeNumber, justAboveTheLargest,      // beyond the double range
        underflowing, belowTheSmallestNormal, // below its full precision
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
    const std::string previous = std::setlocale (LC_NUMERIC, nullptr);
    const char* installed = nullptr;

    for (auto* name : commaLocales)
        if ((installed = std::setlocale (LC_NUMERIC, name)) != nullptr)
            break;

    if (installed == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma is installed";

    const auto point = parseNumberText ("1.5");
    const auto comma = parseNumberText ("2,5");
    std::setlocale (LC_NUMERIC, previous.c_str());

    ASSERT_TRUE (point.has_value());
    EXPECT_EQ (*point, 1.5);
    ASSERT_TRUE (comma.has_value());
    EXPECT_EQ (*comma, 2.5);
}
