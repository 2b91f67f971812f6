#include "ui/toolkit/ParseNumberText.h"

#include <cmath>
#include <limits>

namespace
{
    // JUCE's reader never consults the C locale, so a host that switched the process to a
    // decimal comma does not change what "1.5" means. Of a plain decimal it keeps 18 digits
    // after the leading zeros of the whole part, counting zeros behind the point among them, and
    // it judges overflow and underflow by the written exponent alone. Handed
    // "0.<significant digits>e<power of ten>" instead, it keeps 18 significant digits (more than
    // a double holds) and judges the range by the number's true magnitude.
    double readSignificantDigits (bool negative, const juce::String& significantDigits, int powerOfTen)
    {
        return (juce::String (negative ? "-0." : "0.") + significantDigits + "e" + juce::String (powerOfTen)).getDoubleValue();
    }
} // namespace

std::optional<double> parseNumberText (const juce::String& text)
{
    const auto trimmed = text.trim();
    juce::String wholeDigits, fractionDigits;
    bool negative = false, seenPoint = false, seenComma = false;

    for (int i = 0; i < trimmed.length(); ++i)
    {
        const auto c = trimmed[i];

        if (c >= '0' && c <= '9')
            (seenPoint || seenComma ? fractionDigits : wholeDigits) += c;
        else if (c == '.' && ! seenPoint)
            seenPoint = true;
        else if (c == ',' && ! seenComma)
            seenComma = true;
        else if ((c == '+' || c == '-') && i == 0)
            negative = c == '-';
        else
            return std::nullopt;
    }

    // A comma alone is the decimal separator; with a point as well, the text is not one number.
    if (seenPoint && seenComma)
        return std::nullopt;

    const auto digits = wholeDigits + fractionDigits;

    if (digits.isEmpty())
        return std::nullopt;

    const auto firstSignificant = digits.indexOfAnyOf ("123456789");

    if (firstSignificant < 0)
        return negative ? -0.0 : 0.0;

    // The number is 0.<digits from the first significant one> x 10^(whole digits - leading zeros).
    const auto value = readSignificantDigits (negative, digits.substring (firstSignificant), wholeDigits.length() - firstSignificant);

    // Too large for a double, or too small for its full precision.
    if (! std::isfinite (value) || std::abs (value) < std::numeric_limits<double>::min())
        return std::nullopt;

    return value;
}
