#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The strict parser for numbers typed into the plug-in's value fields.

    Accepted: an optional leading sign, digits and one decimal separator, which may be a point or
    a comma ("+5", "5.", ".5", "1,5"). Refused: anything else (inner blanks, letters, exponents,
    units, a lone sign or separator, a text holding both a point and a comma, infinities and NaN)
    and numbers outside the double range: too large, or not zero but below the smallest normal
    double. The number is read to 18 significant digits, the same in every locale, so a host that
    switched the process to a comma locale does not change what "1.5" means. */
std::optional<double> parseNumberText (const juce::String& text);
