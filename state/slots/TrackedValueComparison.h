#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Whether a compare slot differs from its baseline is decided per tracked parameter, on values
// quantised to what a musician can tell apart: two values match when the texts below would read
// the same (two decimals for the gains, whole numbers for tone and mix, "OFF" for every value in
// a cut filter's off zone). A boolean or a choice is compared by the step its value rounds to,
// the value the parameter tree and every saved state hold for it.
//
// The listener that keeps the dirty flags current runs on the host's audio thread under
// automation, where building those texts would allocate. trackedValuesMatch therefore compares
// the numbers the texts are printed from, rounded exactly as the printing rounds them (a float's
// value times 100, or times 10000, is exact in double precision), which gives the same verdicts
// without allocating. trackedValueCompareText keeps the texts themselves as the reference.

/** How the values of one tracked parameter are compared. */
enum class TrackedValueText
{
    twoDecimals,          // v with 2 decimals
    twoDecimalsOfPercent, // v × 100 with 2 decimals
    wholeNumber,          // v rounded to the nearest integer
    lowCutWholeNumber,    // "OFF" below 10 Hz, else the nearest integer
    highCutWholeNumber    // "OFF" above 20000 Hz, else the nearest integer
};

struct TrackedValueRule
{
    double step = 0.0; // real-value step the value is rounded to before comparing; 0 for none
    TrackedValueText text = TrackedValueText::twoDecimals;
};

/** The rule of a parameter id; ids without a rule of their own compare with two decimals. */
TrackedValueRule trackedValueRuleFor (const juce::String& parameterId);

/** The real value a normalised value of the parameter stands for in the comparison: its
    range's conversion, or for a boolean or a choice the step the value rounds to. */
float trackedRealValue (const juce::RangedAudioParameter& parameter, float normalised) noexcept;

/** round(value / step) × step, halves away from zero; the value unchanged when the value or the
    step is not finite or the step is not positive. */
double roundToStep (double value, double step) noexcept;

/** A normalised value snapped to the parameter's comparison step (a NaN counts as 0). */
float quantiseTrackedValue (const juce::RangedAudioParameter* parameter, const TrackedValueRule& rule, float normalised) noexcept;
float quantiseTrackedValue (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float normalised);

/** The text a real value is compared by (allocates; the reference for trackedValuesMatch). */
juce::String trackedValueCompareText (const juce::String& id, float realValue);

/** The number a quantised normalised value of the parameter is compared by: two such values
    count as the same exactly when their keys are equal. Allocation-free. */
double trackedCompareKey (const juce::RangedAudioParameter& parameter, const TrackedValueRule& rule, float quantised) noexcept;

/** Whether two quantised normalised values of a parameter count as the same; without a
    parameter, whether they differ by at most 0.000001. Allocation-free. */
bool trackedValuesMatch (const juce::RangedAudioParameter* parameter, const TrackedValueRule& rule, float a, float b) noexcept;
bool trackedValuesMatch (juce::AudioProcessorValueTreeState& parameters, const juce::String& id, float a, float b);
