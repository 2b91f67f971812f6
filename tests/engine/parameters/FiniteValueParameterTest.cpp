// Qel's parameters are JUCE's own types behind a guard that ignores values which are not numbers.
// For finite values each must be what the JUCE parameter built from the same arguments is, in
// everything a host, the editor's attachments or the saved state read: ranges, steps, texts,
// flags and the values that setValue leaves.
#include "engine/QelAudioProcessor.h"
#include "engine/parameters/ParameterIds.h"
#include "engine/parameters/ParameterLayout.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
    using Float = juce::AudioParameterFloat;
    using Bool = juce::AudioParameterBool;
    using Choice = juce::AudioParameterChoice;

    // Builds an ID with version hint 0, the hint ParameterLayoutTest expects every layout
    // parameter to report. getVersionHint is compared between each twin and the processor's
    // parameter below.
    juce::ParameterID id (const char* name)
    {
        return { name, 0 };
    }

    // Pairs a parameter ID with a factory for the plain JUCE parameter it is compared against.
    // Each call to make builds a fresh instance, so setting values on that instance never touches
    // the processor's parameter.
    struct Twin
    {
        const char* id;
        std::function<std::unique_ptr<juce::RangedAudioParameter>()> make;
    };

    // Each parameter as JUCE's own type, with the arguments the layout gives it.
    const Twin twins[] {
        { ParameterIds::bypassOn, []
          { return std::make_unique<Bool> (id (ParameterIds::bypassOn), "Bypass", false); } },
        { ParameterIds::inputGain, []
          { return std::make_unique<Float> (id (ParameterIds::inputGain), "Input", -24.0f, 24.0f, 0.0f); } },
        { ParameterIds::outputGain, []
          { return std::make_unique<Float> (id (ParameterIds::outputGain), "Output", -24.0f, 24.0f, 0.0f); } },
        { ParameterIds::trafoOn, []
          { return std::make_unique<Bool> (id (ParameterIds::trafoOn), "TRAFO", true); } },
        { ParameterIds::outLowCutFreq, []
          { return std::make_unique<Float> (id (ParameterIds::outLowCutFreq), "Output HPF",
                                            juce::NormalisableRange<float> { 0.0f, 20000.0f, lowCutFromNormalised, lowCutToNormalised, lowCutSnap },
                                            CutFilterRange::lowCutOff,
                                            juce::AudioParameterFloatAttributes()
                                                .withStringFromValueFunction (lowCutValueToText)
                                                .withValueFromStringFunction (lowCutTextToValue)); } },
        { ParameterIds::outHighCutFreq, []
          { return std::make_unique<Float> (id (ParameterIds::outHighCutFreq), "Output LPF",
                                            juce::NormalisableRange<float> { 10.0f, 20001.0f, highCutFromNormalised, highCutToNormalised, highCutSnap },
                                            CutFilterRange::highCutOff,
                                            juce::AudioParameterFloatAttributes()
                                                .withStringFromValueFunction (highCutValueToText)
                                                .withValueFromStringFunction (highCutTextToValue)); } },
        { ParameterIds::globalMix, []
          { return std::make_unique<Float> (id (ParameterIds::globalMix), "Global Mix", 0.0f, 100.0f, 100.0f); } },
        { ParameterIds::clipMode, []
          { return std::make_unique<Choice> (id (ParameterIds::clipMode), "Limiter Mode", juce::StringArray { "OFF", "SAFE", "AGGRO" }, 1); } },
        { ParameterIds::tonePost, []
          { return std::make_unique<Bool> (id (ParameterIds::tonePost), "Tone Post Tube/Tape", false); } },
        { ParameterIds::toneTilt, []
          { return std::make_unique<Float> (id (ParameterIds::toneTilt), "Tone", 0.0f, 100.0f, 50.0f); } },
        { ParameterIds::tubeMix, []
          { return std::make_unique<Float> (id (ParameterIds::tubeMix), "TUBE", 0.0f, 100.0f, 0.0f); } },
        { ParameterIds::tapeMix, []
          { return std::make_unique<Float> (id (ParameterIds::tapeMix), "TAPE", 0.0f, 100.0f, 0.0f); } },
    };

    // Both ends, the OFF zones and their edges, steps, points between them, and values outside
    // 0..1, which JUCE clamps (or a boolean keeps).
    const float normalisedValues[] { 0.0f, 1.0e-7f, 0.001f, 0.02f, 0.0201f, 0.25f, 0.3f, 0.333f, 0.49f, 0.5f,
                                     0.51f, 0.75f, 0.9799f, 0.98f, 0.999f, 1.0f, -0.5f, 1.5f, -1.0e30f, 1.0e30f };

    // Text a host or the editor might send: empty and blank strings, OFF words in both cases,
    // boolean words, numbers with units, out-of-range and exponent forms, the choice names in both
    // cases, and junk. getValueForText on each must give the same normalised value as JUCE's own.
    const char* const texts[] { "", " ", "off", "OFF", "On", "yes", "false", "0", "1", "2", "-3dB", "12.7", "50 %",
                                "8000.4", "25000", "1e4", "1k", "SAFE", "AGGRO", "safe", "x" };

    // Maximum lengths passed to getName and getText, from 0 to far longer than any name or value
    // text, so truncation must behave alike at every size.
    const int textLengths[] { 0, 1, 3, 8, 1024 };

    /** Everything a host or the editor reads of a parameter at its current value. */
    void expectAlike (juce::AudioProcessorParameter& qel, juce::AudioProcessorParameter& juceOwn)
    {
        // Compared with ==, not within a tolerance: a finite value must be exactly what JUCE's
        // parameter holds.
        EXPECT_EQ (qel.getValue(), juceOwn.getValue());
        // The text is checked as well as the value, since the cut filters produce theirs through
        // their own value-to-text functions.
        EXPECT_EQ (qel.getCurrentValueAsText(), juceOwn.getCurrentValueAsText());
    }
} // namespace

// One processor serves all twelve twins. Each twin sets values only on its own ID, so one twin's
// values never reach the next twin's comparison.
TEST (FiniteValueParameter, IsJucesOwnParameterForFiniteValues)
{
    QelAudioProcessor processor;

    for (const auto& twin : twins)
    {
        SCOPED_TRACE (twin.id);
        // Looked up by ID, so the order of the twins array need not match the layout's order.
        auto& qel = *processor.parameters.getParameter (twin.id);
        // The unique_ptr lives for the whole loop body, because juceOwn and juceBase refer into
        // it.
        const auto juceParameter = twin.make();
        auto& juceOwn = *juceParameter;
        // JUCE's types keep setValue private; their base declares it.
        auto& juceBase = static_cast<juce::AudioProcessorParameter&> (juceOwn);

        // Identity and metadata are fixed at construction, so they are checked before any
        // setValue.
        EXPECT_EQ (qel.getParameterID(), juceOwn.getParameterID());
        EXPECT_EQ (qel.getVersionHint(), juceOwn.getVersionHint());
        EXPECT_EQ (qel.name, juceOwn.name);
        EXPECT_EQ (qel.label, juceOwn.label);
        EXPECT_EQ (qel.category, juceOwn.category);

        for (const auto length : textLengths)
            EXPECT_EQ (qel.getName (length), juceOwn.getName (length));

        EXPECT_EQ (qel.getLabel(), juceOwn.getLabel());
        EXPECT_EQ (qel.getCategory(), juceOwn.getCategory());
        EXPECT_EQ (qel.isAutomatable(), juceOwn.isAutomatable());
        EXPECT_EQ (qel.isMetaParameter(), juceOwn.isMetaParameter());
        EXPECT_EQ (qel.isOrientationInverted(), juceOwn.isOrientationInverted());
        EXPECT_EQ (qel.isDiscrete(), juceBase.isDiscrete());
        EXPECT_EQ (qel.isBoolean(), juceBase.isBoolean());
        EXPECT_EQ (qel.getNumSteps(), juceBase.getNumSteps());
        EXPECT_EQ (qel.getDefaultValue(), juceBase.getDefaultValue());
        EXPECT_EQ (qel.getAllValueStrings(), juceOwn.getAllValueStrings());

        // The range's fields are compared, not its conversion and snap functions. Those functions
        // are exercised through convertFrom0to1, getText and setValue in the loop below.
        const auto& range = qel.getNormalisableRange();
        const auto& juceRange = juceOwn.getNormalisableRange();
        EXPECT_EQ (range.start, juceRange.start);
        EXPECT_EQ (range.end, juceRange.end);
        EXPECT_EQ (range.interval, juceRange.interval);
        EXPECT_EQ (range.skew, juceRange.skew);

        for (const auto* text : texts)
            EXPECT_EQ (qel.getValueForText (text), juceBase.getValueForText (text)) << '"' << text << '"';

        // The fresh parameter, then after each value set: value, texts and real units.
        expectAlike (qel, juceBase);

        // The values run in order with no reset, so each setValue starts from the value the
        // previous one left. The out-of-range entries at the end check that both parameters end up
        // at the same limit.
        for (const auto v : normalisedValues)
        {
            SCOPED_TRACE (v);
            // Checked on the raw v before setValue, so an out-of-range v tests the conversion's
            // own handling separately from what setValue stores.
            EXPECT_EQ (qel.convertFrom0to1 (v), juceOwn.convertFrom0to1 (v));

            for (const auto length : textLengths)
                EXPECT_EQ (qel.getText (v, length), juceBase.getText (v, length));

            // The same v goes to both parameters. For a Bool, values outside 0..1 are kept as the
            // array's note says, and getValue must then report the same value on both.
            qel.setValue (v);
            juceBase.setValue (v);
            expectAlike (qel, juceBase);
        }
    }
}
