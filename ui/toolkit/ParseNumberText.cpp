#include "ui/toolkit/ParseNumberText.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace
{
    // strtod follows LC_NUMERIC, which a host (every Qt application, for one) may have set from the
    // user's environment; the "C" locale keeps the point as the decimal separator.
    locale_t classicNumericLocale()
    {
        static const locale_t locale = newlocale (LC_NUMERIC_MASK, "C", static_cast<locale_t> (nullptr));
        return locale;
    }
} // namespace

std::optional<double> parseNumberText (const juce::String& text)
{
    auto trimmed = text.trim();

    if (trimmed.isEmpty())
        return std::nullopt;

    bool seenPoint = false, seenComma = false;

    for (int i = 0; i < trimmed.length(); ++i)
    {
        const auto c = trimmed[i];

        if (c >= '0' && c <= '9')
            continue;

        if (c == '.' && ! seenPoint)
            seenPoint = true;
        else if (c == ',' && ! seenComma)
            seenComma = true;
        else if ((c == '+' || c == '-') && i == 0)
            continue;
        else
            return std::nullopt;
    }

    if (seenPoint && seenComma)
        return std::nullopt;

    if (seenComma)
        trimmed = trimmed.replaceCharacter (',', '.');

    // Only ASCII is left, so the UTF-8 form holds exactly the characters scanned above.
    const auto utf8 = trimmed.toStdString();
    const char* begin = utf8.c_str();
    char* end = nullptr;

    errno = 0;
    const auto locale = classicNumericLocale();
    const auto value = locale != static_cast<locale_t> (nullptr) ? strtod_l (begin, &end, locale)
                                                                 : std::strtod (begin, &end);

    if (errno != 0 || end == begin || *end != '\0' || ! std::isfinite (value))
        return std::nullopt;

    return value;
}
