/*
 * Decides whether two values of a tracked parameter count as the same. A value is first snapped to
 * its rule's step in real units (quantiseTrackedValue), then turned into a key that mirrors the
 * text it would print as (trackedCompareKey); equal keys mean a match. compareKey and
 * trackedValueCompareText must stay in step case by case, since the dirty flags use the keys while
 * the texts are the reference.
 */
#include "state/slots/TrackedValueComparison.h"

#include "engine/parameters/ParameterIds.h"
#include "state/NormalisedValue.h"

#include <cmath>

namespace
{
    constexpr double lowestCutoff = 10.0;
    // Shared by compareKey and trackedValueCompareText so that key and text put the off boundary
    // at the same rounded value.
    constexpr double highestCutoff = 20000.0;

    // Keys of the off zones: no cutoff in use rounds to either.
    constexpr double lowCutOffKey = 0.0;
    // Every off value maps to one key: 3 Hz and 7 Hz both give 0.0 and so match each other.
    constexpr double highCutOffKey = 20001.0;

    // The number a comparison text is printed from, rounded the way the text rounds it. Printing
    // with two decimals rounds the exact binary value to hundredths under the current rounding
    // mode, as nearbyint does; v × 100 (and v × 10000) of a float is exact in double precision,
    // so both see the same number. "-0.00" reads as "0.00", as -0.0 equals 0.0.
    double compareKey (TrackedValueText text, float realValue) noexcept
    {
        const auto v = (double) realValue;

        switch (text)
        {
            case TrackedValueText::twoDecimals:
                // For example 1.234f gives 123.4 and so key 123, while 1.236f gives 124, as "1.23"
                // and "1.24" would.
                return std::nearbyint (v * 100.0);

            case TrackedValueText::twoDecimalsOfPercent:
                // For example 0.5 gives 5000, the hundredths of "50.00".
                return std::nearbyint ((v * 100.0) * 100.0);

            case TrackedValueText::wholeNumber:
                // Halves go away from zero (2.5 gives 3), the same rounding wholeNumberText uses.
                return std::round (v);

            case TrackedValueText::lowCutWholeNumber:
            {
                const auto r = std::round (v);
                // 9.4 rounds to 9 and is off (key 0); 9.6 rounds to 10 and is in use (key 10).
                return r < lowestCutoff ? lowCutOffKey : r;
            }

            case TrackedValueText::highCutWholeNumber:
            {
                const auto r = std::round (v);
                // 20000.4 rounds to 20000 and is in use; 20000.6 rounds to 20001 and is off.
                return r > highestCutoff ? highCutOffKey : r;
            }
        }

        // Reached only for a value outside the listed enumerators.
        return v;
    }

    juce::String withTwoDecimals (double v)
    {
        auto text = juce::String (v, 2);
        // A small negative such as -0.004 prints as "-0.00"; it is made "0.00" so the text agrees
        // with the key, where -0.0 equals 0.0.
        return text == "-0.00" ? juce::String ("0.00") : text;
    }

    juce::String wholeNumberText (double v)
    {
        // NaN and infinities are printed as they are, because casting them to an integer is
        // undefined.
        if (! std::isfinite (v))
            return juce::String (v);

        // The limit keeps the rounded value inside the range of a 64-bit integer before the cast.
        return juce::String ((juce::int64) juce::jlimit (-1.0e15, 1.0e15, std::round (v)));
    }
} // namespace

//==============================================================================
TrackedValueRule trackedValueRuleFor (const juce::String& parameterId)
{
    using Text = TrackedValueText;

    if (parameterId == ParameterIds::inputGain || parameterId == ParameterIds::outputGain)
        return { 0.0, Text::twoDecimals };

    // A step of 1 snaps the real value to whole numbers, the same unit the text shows.
    if (parameterId == ParameterIds::toneTilt || parameterId == ParameterIds::globalMix)
        return { 1.0, Text::wholeNumber };

    // A step of 0.0001 in real units is one hundredth of a percent, the finest difference the
    // percent text can show.
    if (parameterId == ParameterIds::tubeMix || parameterId == ParameterIds::tapeMix)
        return { 0.0001, Text::twoDecimalsOfPercent };

    // No step: for a boolean or a choice, trackedRealValue already gives the step the value rounds
    // to.
    if (parameterId == ParameterIds::clipMode || parameterId == ParameterIds::trafoOn)
        return { 0.0, Text::wholeNumber };

    if (parameterId == ParameterIds::outLowCutFreq)
        return { 1.0, Text::lowCutWholeNumber };

    if (parameterId == ParameterIds::outHighCutFreq)
        return { 1.0, Text::highCutWholeNumber };

    return { 0.0, Text::twoDecimals };
}

float trackedRealValue (const juce::RangedAudioParameter& parameter, float normalised) noexcept
{
    // A host's automation lane can hold 0.37 on a boolean: JUCE keeps that normalised value as it
    // is, while the parameter tree, and so every saved state, holds the step it rounds to.
    return parameter.isDiscrete() ? parameter.convertFrom0to1 (normalised)
                                  : parameter.getNormalisableRange().convertFrom0to1 (normalised);
}

double roundToStep (double value, double step) noexcept
{
    // Without this guard a step of 0 would divide by zero.
    if (! std::isfinite (value) || ! std::isfinite (step) || step <= 0.0)
        return value;

    // For example 12.5 with step 1 gives 13, and 0.00034 with step 0.0001 gives 0.0003.
    return std::round (value / step) * step;
}

float quantiseTrackedValue (const juce::RangedAudioParameter* parameter, const TrackedValueRule& rule, float normalised) noexcept
{
    const auto a = clampNormalised (normalised);

    if (parameter == nullptr || rule.step <= 0.0)
        return a;

    const auto& range = parameter->getNormalisableRange();
    auto v = roundToStep ((double) trackedRealValue (*parameter, a), rule.step);
    // Rounding can land past either end of the range; the value is held inside it before it is
    // converted back to 0 to 1.
    v = juce::jlimit ((double) range.start, (double) range.end, v);
    return clampNormalised (range.convertTo0to1 ((float) v));
}

float quantiseTrackedValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float normalised)
{
    // An unknown id gets no parameter from getParameter, so the value is only clamped.
    return quantiseTrackedValue (parameters.getParameter (id), trackedValueRuleFor (id), normalised);
}

juce::String trackedValueCompareText (const juce::String& id, float realValue)
{
    const auto v = (double) realValue;

    // Each case must round exactly as the matching case of compareKey does, or the keys and the
    // texts would give different verdicts.
    switch (trackedValueRuleFor (id).text)
    {
        case TrackedValueText::twoDecimals:
            return withTwoDecimals (v);

        case TrackedValueText::twoDecimalsOfPercent:
            return withTwoDecimals (v * 100.0);

        case TrackedValueText::wholeNumber:
            return wholeNumberText (v);

        case TrackedValueText::lowCutWholeNumber:
            return std::round (v) < lowestCutoff ? juce::String ("OFF") : wholeNumberText (v);

        case TrackedValueText::highCutWholeNumber:
            return std::round (v) > highestCutoff ? juce::String ("OFF") : wholeNumberText (v);
    }

    return withTwoDecimals (v);
}

double trackedCompareKey (const juce::RangedAudioParameter& parameter, const TrackedValueRule& rule, float quantised) noexcept
{
    // The value is clamped again, so a key is always taken from a value within 0 to 1.
    return compareKey (rule.text, trackedRealValue (parameter, clampNormalised (quantised)));
}

bool trackedValuesMatch (const juce::RangedAudioParameter* parameter, const TrackedValueRule& rule, float a, float b) noexcept
{
    if (parameter == nullptr)
        return std::abs ((double) a - (double) b) <= 0.000001;

    return trackedCompareKey (*parameter, rule, a) == trackedCompareKey (*parameter, rule, b);
}

bool trackedValuesMatch (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float a, float b)
{
    return trackedValuesMatch (parameters.getParameter (id), trackedValueRuleFor (id), a, b);
}
