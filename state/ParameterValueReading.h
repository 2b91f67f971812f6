#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The number JUCE reads from a value out of a document (String::getDoubleValue for text), minus
    the undefined behaviour of JUCE's reader: it gathers an exponent's digits in an int, which ten
    digits or more overflow ("1e-5676401802970"). Such an exponent reads as the infinity or zero
    it stands for. */
double readParameterNumber (const juce::var& value);

/** The real value a parameter takes from a value read out of a document: the number above
    clamped to the parameter's range, then narrowed to a float; nothing when the number is not
    finite. JUCE's reading accepts "nan", "inf", "-inf" and "1e999" (a leading '+', blanks and
    anything after the number are ignored, and "0x10" reads as 0); none of them may reach a
    parameter. A finite number beyond a float's range ("1e40") gives the range's end, as the
    parameter's own clamp gave it when such a number still reached it as an infinite float. */
std::optional<float> readFiniteParameterValue (const juce::var& value, const juce::NormalisableRange<float>& range);
