#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The real value a parameter takes from a value read out of a document, as JUCE takes it (text
    read with String::getDoubleValue, then narrowed to a float), or nothing when that is not a
    finite float. JUCE's reading accepts "nan", "inf", "-inf", "1e999" and numbers beyond a
    float's range (a leading '+', blanks and anything after the number are ignored, and "0x10"
    reads as 0); none of the non-finite ones may reach a parameter. */
std::optional<float> readFiniteParameterValue (const juce::var& value);
