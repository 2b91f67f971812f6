/*
 * Builds the host parameters in three groups, each wrapped in FiniteValueParameter, and supplies
 * the output cut filters' custom ranges and text conversions. For each filter, the from-normalised
 * function turns a knob position into hertz: an OFF zone at one end, a linear stretch up to a
 * pivot, then a logarithmic sweep to 20000 Hz. The to-normalised function maps hertz back onto
 * that curve, and the snap function rounds to whole hertz and sends out-of-range values to OFF or
 * to the nearest edge. The text functions show and accept "OFF" or a whole number, reading typed
 * numbers through parseParameterValueText.
 */
#include "engine/parameters/ParameterLayout.h"

#include "engine/parameters/FiniteValueParameter.h"
#include "engine/parameters/ParameterIds.h"

#include <cmath>
#include <limits>

namespace
{
    // Whole hertz, halves away from zero.
    float nearest (float x)
    {
        // Rounding happens before every range test in this file, so 9.5 Hz becomes 10 and counts
        // as a real cutoff, while 9.4 becomes 9.
        return std::round (x);
    }

    // Decimal text of a whole number; values far outside any range print clamped rather than
    // overflowing the integer conversion.
    juce::String wholeNumberText (float x)
    {
        // The clamp is done in double before the int64 cast because ±1e15 fits in int64. For
        // example, 3e20 prints as 1000000000000000.
        const auto limited = juce::jlimit (-1.0e15, 1.0e15, (double) nearest (x));
        return juce::String ((juce::int64) limited);
    }

    // Cutoff of the logarithmic part: pivot · (20000 / pivot)^exponent, in double precision.
    float logSweep (float pivot, float exponent)
    {
        // With pivot 200: exponent 0 gives 200, exponent 1 gives 20000, and exponent 0.5 gives 200
        // · √100 = 2000.
        return (float) ((double) pivot * std::pow ((double) (CutFilterRange::highestCutoff / pivot), (double) exponent));
    }

    // Position within the logarithmic part: ln(hz / pivot) / ln(20000 / pivot), in double precision.
    float logPosition (float hz, float pivot)
    {
        // This inverts logSweep: hz 2000 with pivot 200 gives ln 10 / ln 100 = 0.5.
        return (float) (std::log ((double) (hz / pivot)) / std::log ((double) (CutFilterRange::highestCutoff / pivot)));
    }

    // The low cut is linear from 10 to 200 Hz and the high cut from 10 to 2000 Hz. Each linear
    // stretch takes the first half of the knob travel left after the OFF zone.
    constexpr float lowCutPivot = 200.0f;
    constexpr float highCutPivot = 2000.0f;
    // The low cut's OFF zone is the bottom 2 % of the normalised range; the high cut's is the top
    // 2 %.
    constexpr float offZone = 0.02f;

    bool isOffText (const juce::String& text)
    {
        // Surrounding spaces and letter case are ignored, so " Off " matches.
        return text.trim().equalsIgnoreCase ("off");
    }

    /** A parameter of one of JUCE's types, built from its constructor's arguments, that ignores
        values which are not numbers. */
    template <typename JuceParameter, typename... Arguments>
    std::unique_ptr<FiniteValueParameter<JuceParameter>> makeParameter (Arguments&&... arguments)
    {
        // The JUCE parameter is built from the forwarded arguments first and then handed to the
        // wrapper, which owns it.
        return std::make_unique<FiniteValueParameter<JuceParameter>> (std::make_unique<JuceParameter> (std::forward<Arguments> (arguments)...));
    }
} // namespace

//==============================================================================
float lowCutFromNormalised (float, float, float normalised)
{
    // Clamping first makes host values outside 0..1 land at the ends of the curve.
    const auto n = juce::jlimit (0.0f, 1.0f, normalised);

    if (n <= offZone)
        return CutFilterRange::lowCutOff;

    // t stretches the part above the OFF zone back to 0..1. For example, n = 0.51 gives t = 0.49 /
    // 0.98 = 0.5, and then 200 Hz from either branch, so the two branches meet at the pivot.
    const auto t = (n - offZone) / (1.0f - offZone);

    if (t <= 0.5f)
        return CutFilterRange::lowestCutoff + 2.0f * t * (lowCutPivot - CutFilterRange::lowestCutoff);

    // The upper half of t drives the exponent from 0 to 1, which sweeps 200 Hz to 20000 Hz.
    return logSweep (lowCutPivot, 2.0f * (t - 0.5f));
}

// The range start and end are unused here; the curve is fixed by the constants above.
float lowCutToNormalised (float, float, float value)
{
    auto a = nearest (value);

    // Anything below 10 Hz after rounding, including the OFF value 0 and negative values, sits at
    // the bottom of the knob.
    if (a < CutFilterRange::lowestCutoff)
        return 0.0f;

    a = juce::jmin (a, CutFilterRange::highestCutoff);

    if (a <= 0.0f)
        return 0.0f;

    // The linear stretch maps 10..200 Hz onto 0.02..0.51. For example, 105 Hz gives 0.02 + (95 /
    // 190) · 0.98 · 0.5 = 0.265.
    if (a <= lowCutPivot)
        return offZone + (a - CutFilterRange::lowestCutoff) / juce::jmax (lowCutPivot - CutFilterRange::lowestCutoff, 0.0001f) * (1.0f - offZone) * 0.5f;

    const auto r = logPosition (a, lowCutPivot);
    // This undoes the from-normalised step. For example, 2000 Hz gives r = 0.5, so v = 0.75 · 0.98
    // + 0.02 = 0.755, and 0.755 maps back to t = 0.75 and 2000 Hz.
    const auto v = (0.5f * r + 0.5f) * (1.0f - offZone) + offZone;
    return juce::jlimit (offZone, 1.0f, v);
}

float lowCutSnap (float, float, float value)
{
    const auto a = nearest (value);
    // Values below 10 Hz snap to OFF (0) rather than to the lowest cutoff; values above 20000 Hz
    // stop at 20000.
    return a < CutFilterRange::lowestCutoff ? CutFilterRange::lowCutOff : juce::jmin (a, CutFilterRange::highestCutoff);
}

float highCutFromNormalised (float, float, float normalised)
{
    const auto n = juce::jlimit (0.0f, 1.0f, normalised);

    // This mirrors the low cut: the top 2 % of travel (n ≥ 0.98) means OFF, which is 20001.
    if (n >= 1.0f - offZone)
        return CutFilterRange::highCutOff;

    // For example, n = 0.49 gives t = 0.5 and 2000 Hz, and t = 0.75 gives 2000 · √10 ≈ 6325 Hz.
    const auto t = n / (1.0f - offZone);

    if (t <= 0.5f)
        return CutFilterRange::lowestCutoff + 2.0f * t * (highCutPivot - CutFilterRange::lowestCutoff);

    return logSweep (highCutPivot, 2.0f * (t - 0.5f));
}

float highCutToNormalised (float, float, float value)
{
    const auto a = nearest (value);

    // Anything that rounds above 20000, including the OFF value 20001 and 20000.5, goes to the
    // top.
    if (a > CutFilterRange::highestCutoff)
        return 1.0f;

    const auto b = juce::jlimit (CutFilterRange::lowestCutoff, CutFilterRange::highestCutoff, a);

    if (b >= CutFilterRange::highCutOff)
        return 1.0f;

    // The linear stretch maps 10..2000 Hz onto 0..0.49. Values below 10 Hz were clamped to 10 and
    // land at 0.
    if (b <= highCutPivot)
        return (b - CutFilterRange::lowestCutoff) / juce::jmax (highCutPivot - CutFilterRange::lowestCutoff, 0.0001f) * (1.0f - offZone) * 0.5f;

    const auto r = logPosition (b, highCutPivot);
    // The log part spans 0.49..0.98: 2000 Hz gives r = 0 and v = 0.49, and 20000 Hz gives r = 1
    // and v = 0.98.
    const auto v = (0.5f * r + 0.5f) * (1.0f - offZone);
    return juce::jlimit (0.0f, 1.0f - offZone, v);
}

float highCutSnap (float, float, float value)
{
    const auto a = nearest (value);

    // Unlike the low cut, only the top end snaps to OFF; values below 10 Hz are held at 10 Hz.
    if (a > CutFilterRange::highestCutoff)
        return CutFilterRange::highCutOff;

    return juce::jlimit (CutFilterRange::lowestCutoff, CutFilterRange::highestCutoff, a);
}

//==============================================================================
juce::String lowCutValueToText (float value, int)
{
    // Both the OFF value 0 and any value rounding below 10 Hz show as "OFF".
    if (nearest (value) < CutFilterRange::lowestCutoff)
        return "OFF";

    return wholeNumberText (value);
}

juce::String highCutValueToText (float value, int)
{
    // Both the OFF value 20001 and any value rounding above 20000 show as "OFF".
    if (nearest (value) > CutFilterRange::highestCutoff)
        return "OFF";

    return wholeNumberText (value);
}

float lowCutTextToValue (const juce::String& text)
{
    if (isOffText (text))
        return CutFilterRange::lowCutOff;

    // Unreadable text parses as 0, which is below 10 Hz, so text such as "1k" switches the low cut
    // off.
    const auto a = nearest (parseParameterValueText (text));
    return a < CutFilterRange::lowestCutoff ? CutFilterRange::lowCutOff : juce::jmin (a, CutFilterRange::highestCutoff);
}

float highCutTextToValue (const juce::String& text)
{
    if (isOffText (text))
        return CutFilterRange::highCutOff;

    // Unreadable text parses as 0 here too, but the clamp below turns that into 10 Hz rather than
    // OFF.
    const auto a = nearest (parseParameterValueText (text));

    if (a > CutFilterRange::highestCutoff)
        return CutFilterRange::highCutOff;

    return juce::jlimit (CutFilterRange::lowestCutoff, CutFilterRange::highestCutoff, a);
}

//==============================================================================
float parseParameterValueText (juce::String text)
{
    // Only surrounding whitespace is dropped. A space inside the text, as in "5 ms", fails the
    // character check below and reads as 0.
    text = text.trim();

    // At most one unit suffix, the first that matches in this order.
    for (const auto* suffix : { "%", "db", "ms", "sec", "s", "x" })
    {
        if (text.endsWithIgnoreCase (suffix))
        {
            text = text.dropLastCharacters ((int) std::strlen (suffix)).trim();
            break;
        }
    }

    // Text that was only a suffix, such as "%", reads as 0.
    if (text.isEmpty())
        return 0.0f;

    bool sawDigit = false;
    bool sawPoint = false;
    int index = 0;

    // A sign is allowed only as the first character, and only one point is allowed. So "-1.5"
    // passes, while "1e3", "1-2" and "1.2.3" all read as 0.
    for (auto c : text)
    {
        if (c >= '0' && c <= '9')
            sawDigit = true;
        else if ((c == '+' || c == '-') && index == 0)
            ;
        else if (c == '.' && ! sawPoint)
            sawPoint = true;
        else
            return 0.0f;

        ++index;
    }

    // Text such as "+", "." or "-." has no digit and reads as 0.
    if (! sawDigit)
        return 0.0f;

    // Read in double precision; a number beyond the float range counts as unreadable too (and
    // is tested before narrowing, which would be undefined for it).
    const auto number = text.getDoubleValue();
    return std::isfinite (number) && std::abs (number) <= (double) std::numeric_limits<float>::max() ? (float) number : 0.0f;
}

//==============================================================================
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    using Float = juce::AudioParameterFloat;
    using Bool = juce::AudioParameterBool;
    using Choice = juce::AudioParameterChoice;
    using Group = juce::AudioProcessorParameterGroup;

    // Every parameter id carries version hint 0.
    auto id = [] (const char* name)
    { return juce::ParameterID { name, 0 }; };

    // The range ends include each filter's OFF value: 0 for the low cut, 20001 for the high cut.
    juce::NormalisableRange<float> lowCutRange { 0.0f, 20000.0f, lowCutFromNormalised, lowCutToNormalised, lowCutSnap };
    juce::NormalisableRange<float> highCutRange { 10.0f, 20001.0f, highCutFromNormalised, highCutToNormalised, highCutSnap };

    auto general = std::make_unique<Group> ("general", "General", "/");
    general->addChild (makeParameter<Bool> (id (ParameterIds::bypassOn), "Bypass", false));
    general->addChild (makeParameter<Float> (id (ParameterIds::inputGain), "Input", -24.0f, 24.0f, 0.0f));
    general->addChild (makeParameter<Float> (id (ParameterIds::outputGain), "Output", -24.0f, 24.0f, 0.0f));

    auto advanced = std::make_unique<Group> ("advanced", "Advanced", "/");
    advanced->addChild (makeParameter<Bool> (id (ParameterIds::trafoOn), "TRAFO", true));
    // Both cut filters start at their OFF value.
    advanced->addChild (makeParameter<Float> (id (ParameterIds::outLowCutFreq), "Output HPF", lowCutRange, CutFilterRange::lowCutOff,
                                              juce::AudioParameterFloatAttributes()
                                                  .withStringFromValueFunction (lowCutValueToText)
                                                  .withValueFromStringFunction (lowCutTextToValue)));
    advanced->addChild (makeParameter<Float> (id (ParameterIds::outHighCutFreq), "Output LPF", highCutRange, CutFilterRange::highCutOff,
                                              juce::AudioParameterFloatAttributes()
                                                  .withStringFromValueFunction (highCutValueToText)
                                                  .withValueFromStringFunction (highCutTextToValue)));
    advanced->addChild (makeParameter<Float> (id (ParameterIds::globalMix), "Global Mix", 0.0f, 100.0f, 100.0f));
    // The default index 1 is "SAFE", matching the snapshot's default clipModeIndex.
    advanced->addChild (makeParameter<Choice> (id (ParameterIds::clipMode), "Limiter Mode", juce::StringArray { "OFF", "SAFE", "AGGRO" }, 1));
    advanced->addChild (makeParameter<Bool> (id (ParameterIds::tonePost), "Tone Post Tube/Tape", false));

    auto character = std::make_unique<Group> ("character", "Character", "/");
    character->addChild (makeParameter<Float> (id (ParameterIds::toneTilt), "Tone", 0.0f, 100.0f, 50.0f));
    character->addChild (makeParameter<Float> (id (ParameterIds::tubeMix), "TUBE", 0.0f, 100.0f, 0.0f));
    character->addChild (makeParameter<Float> (id (ParameterIds::tapeMix), "TAPE", 0.0f, 100.0f, 0.0f));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (general), std::move (advanced), std::move (character));
    return layout;
}
