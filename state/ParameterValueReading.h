#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The number JUCE reads from a value out of a document (String::getDoubleValue for text), minus
    the undefined behaviour of JUCE's reader: it gathers an exponent's digits in an int, which ten
    digits or more overflow ("1e-5676401802970"). Such an exponent reads as the infinity or zero
    it stands for. */
double readParameterNumber (const juce::var& value);

/** The real value a parameter takes from a value read out of a document, as JUCE takes it (the
    number above, narrowed to a float), or nothing when that is not a finite float. JUCE's reading
    accepts "nan", "inf", "-inf", "1e999" and numbers beyond a float's range (a leading '+', blanks
    and anything after the number are ignored, and "0x10" reads as 0); none of the non-finite
    ones may reach a parameter. */
std::optional<float> readFiniteParameterValue (const juce::var& value);
