#include "state/ParameterValueReading.h"

#include <cmath>

namespace
{
    // An exponent with more significant digits than this is beyond any double's either way.
    constexpr int maximumExponentDigits = 4;

    // The text with an exponent of more digits than JUCE's reader can gather replaced by 9999,
    // which it reads as the infinity or the zero the longer one stands for. The number is found
    // as JUCE finds it: blanks, a sign, digits with at most one '.', then 'e' or 'E', a sign and
    // the exponent's digits (its leading zeros do not count).
    juce::String withReadableExponent (const juce::String& text)
    {
        auto p = text.getCharPointer().findEndOfWhitespace();

        if (*p == '+' || *p == '-')
            ++p;

        for (bool sawPoint = false; p.isDigit() || (! sawPoint && *p == '.'); ++p)
            sawPoint = sawPoint || *p == '.';

        if (*p != 'e' && *p != 'E')
            return text;

        auto digits = p + 1;

        if (*digits == '+' || *digits == '-')
            ++digits;

        auto end = digits;
        int significant = 0;

        for (bool leading = true; end.isDigit(); ++end)
        {
            leading = leading && *end == '0';
            significant += leading ? 0 : 1;
        }

        if (significant <= maximumExponentDigits)
            return text;

        return juce::String (text.getCharPointer(), digits) + "9999" + juce::String (end);
    }
} // namespace

double readParameterNumber (const juce::var& value)
{
    if (! value.isString())
        return (double) value;

    return withReadableExponent (value.toString()).getDoubleValue();
}

std::optional<float> readFiniteParameterValue (const juce::var& value, const juce::NormalisableRange<float>& range)
{
    const auto number = readParameterNumber (value);

    if (! std::isfinite (number))
        return {};

    // Clamped first: narrowing a double beyond a float's range is undefined, not infinite.
    return (float) juce::jlimit ((double) range.start, (double) range.end, number);
}
