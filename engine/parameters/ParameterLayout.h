#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** Builds the twelve host parameters in their three groups ("General", "Advanced", "Character").
    Each is JUCE's own parameter type behind a FiniteValueParameter, which ignores values that
    are not numbers. */
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

/** Reads a number typed by the user: one unit suffix ("%", "db", "ms", "sec", "s" or "x") may
    follow it; otherwise only a sign, digits and one decimal point are accepted. Anything that
    is not such a number reads as 0. */
float parseParameterValueText (juce::String text);

//==============================================================================
// The output cut filters use custom ranges: a linear part up to a pivot frequency, a logarithmic
// part above it, and a small zone at one end of the normalised range that switches the filter
// off. The OFF values are sentinels outside the cutoffs in use (10 .. 20000 Hz).
namespace CutFilterRange
{
    inline constexpr float lowCutOff = 0.0f;      // outLowCutFreq value that means OFF
    inline constexpr float highCutOff = 20001.0f; // outHighCutFreq value that means OFF
    inline constexpr float lowestCutoff = 10.0f;
    inline constexpr float highestCutoff = 20000.0f;
} // namespace CutFilterRange

float lowCutFromNormalised (float rangeStart, float rangeEnd, float normalised);
float lowCutToNormalised (float rangeStart, float rangeEnd, float value);
float lowCutSnap (float rangeStart, float rangeEnd, float value);

float highCutFromNormalised (float rangeStart, float rangeEnd, float normalised);
float highCutToNormalised (float rangeStart, float rangeEnd, float value);
float highCutSnap (float rangeStart, float rangeEnd, float value);

juce::String lowCutValueToText (float value, int maximumLength);
juce::String highCutValueToText (float value, int maximumLength);
float lowCutTextToValue (const juce::String& text);
float highCutTextToValue (const juce::String& text);
