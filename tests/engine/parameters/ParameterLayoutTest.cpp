/*
 * Checks what hosts and the editor see of the processor's parameter layout: twelve parameters in a
 * fixed order with their names and default texts, grouped into three groups. It then covers
 * defaults in normalised and real units, and how the two cut-filter parameters map between
 * normalised values, hertz and text, including the OFF zone at each end. A fixture gives each test
 * its own QelAudioProcessor, so values set in one test never reach another. The last tests drive
 * the free function parseParameterValueText, which reads a plain number with at most one unit
 * suffix and gives 0 for anything else.
 */
#include "engine/parameters/ParameterIds.h"
#include "engine/parameters/ParameterLayout.h"
#include "engine/QelAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
    class ParameterLayoutTest : public ::testing::Test
    {
    protected:
        // The ID is streamed into the failure message, so a lookup miss names the ID that was not
        // found.
        juce::RangedAudioParameter& parameter (const char* id)
        {
            auto* p = processor.parameters.getParameter (id);
            EXPECT_NE (p, nullptr) << id;
            return *p;
        }

        // Value in the parameter's own units after a pass through its normalised value, as
        // happens whenever a host or a loaded state sets it.
        float roundTrip (const char* id, float value)
        {
            auto& p = parameter (id);
            // Both conversions go through the range's snap. For the low cut, 10 Hz normalises to
            // 0.02, and 0.02 converts back to 0, its OFF value. 11 Hz comes back unchanged, as the
            // round-trip test below checks hertz by hertz.
            return p.convertFrom0to1 (p.convertTo0to1 (value));
        }

        // googletest builds a new fixture object for each TEST_F, so every test starts from the
        // layout's defaults.
        QelAudioProcessor processor;
    };

    // One conversion case: the value given and the value expected back, in hertz or normalised
    // units depending on the direction being tested.
    struct MappingCase
    {
        float input;
        float expected;
    };
} // namespace

TEST_F (ParameterLayoutTest, HostSeesTwelveParametersInThreeGroups)
{
    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
    };

    // Listed in the order the host sees them. Entry i of this table is compared with entry i of
    // getParameters.
    const Expected expected[] {
        { ParameterIds::bypassOn, "Bypass", "Off" },
        { ParameterIds::inputGain, "Input", "0.00" },
        { ParameterIds::outputGain, "Output", "0.00" },
        { ParameterIds::trafoOn, "TRAFO", "On" },
        { ParameterIds::outLowCutFreq, "Output HPF", "OFF" },
        { ParameterIds::outHighCutFreq, "Output LPF", "OFF" },
        { ParameterIds::globalMix, "Global Mix", "100.00" },
        { ParameterIds::clipMode, "Limiter Mode", "SAFE" },
        { ParameterIds::tonePost, "Tone Post Tube/Tape", "Off" },
        { ParameterIds::toneTilt, "Tone", "50.00" },
        { ParameterIds::tubeMix, "TUBE", "0.00" },
        { ParameterIds::tapeMix, "TAPE", "0.00" },
    };

    const auto& all = processor.getParameters();
    // ASSERT rather than EXPECT, so the loop below never indexes past the end of the list.
    ASSERT_EQ (all.size(), 12);

    for (int i = 0; i < 12; ++i)
    {
        // getParameters hands back base AudioProcessorParameter pointers. The cast gives access to
        // the parameter ID and fails the test on a non-ranged entry.
        auto* p = dynamic_cast<juce::RangedAudioParameter*> (all[i]);
        ASSERT_NE (p, nullptr);
        EXPECT_EQ (p->getParameterID(), expected[i].id);
        // A length of 100 is longer than any name, so getName returns the name whole.
        EXPECT_EQ (p->getName (100), expected[i].name);
        // The default texts show each type's formatting: booleans as Off or On, floats with two
        // decimals, the cut filters as OFF at their defaults, and the choice as its item name.
        EXPECT_EQ (p->getCurrentValueAsText(), expected[i].defaultText) << expected[i].id;
        EXPECT_EQ (p->getLabel(), "");
        EXPECT_TRUE (p->isAutomatable());
        EXPECT_FALSE (p->isMetaParameter());
        EXPECT_EQ (p->getVersionHint(), 0);
    }

    // getSubgroups (false) and getParameters (false) count only direct children. The sizes 3, 6
    // and 3 add up to the twelve parameters above.
    const auto groups = processor.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 3);
    EXPECT_EQ (groups[0]->getID(), "general");
    EXPECT_EQ (groups[0]->getName(), "General");
    EXPECT_EQ (groups[1]->getID(), "advanced");
    EXPECT_EQ (groups[1]->getName(), "Advanced");
    EXPECT_EQ (groups[2]->getID(), "character");
    EXPECT_EQ (groups[2]->getName(), "Character");
    EXPECT_EQ (groups[0]->getParameters (false).size(), 3);
    EXPECT_EQ (groups[1]->getParameters (false).size(), 6);
    EXPECT_EQ (groups[2]->getParameters (false).size(), 3);

    for (auto* group : groups)
        EXPECT_EQ (group->getSeparator(), "/");
}

TEST_F (ParameterLayoutTest, DefaultsInNormalisedAndRealUnits)
{
    // The low cut defaults to normalised 0 and the high cut to 1. Each default sits at the far end
    // of its range, inside its OFF zone.
    EXPECT_EQ (parameter (ParameterIds::outLowCutFreq).getDefaultValue(), 0.0f);
    EXPECT_EQ (parameter (ParameterIds::outHighCutFreq).getDefaultValue(), 1.0f);

    // getRawParameterValue reads real units: choice index 1 (SAFE), booleans as 1 or 0, and the
    // high cut's OFF value 20001, one above the highest engaged cutoff.
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::clipMode)->load(), 1.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::toneTilt)->load(), 50.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::globalMix)->load(), 100.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::trafoOn)->load(), 1.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::bypassOn)->load(), 0.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::tonePost)->load(), 0.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::outLowCutFreq)->load(), 0.0f);
    EXPECT_EQ (processor.parameters.getRawParameterValue (ParameterIds::outHighCutFreq)->load(), 20001.0f);
}

TEST_F (ParameterLayoutTest, LowCutMapsNormalisedValuesToCutoffs)
{
    // The first 0.02 of the low cut's normalised range reads as 0 (OFF): 0.02 still gives 0, while
    // 0.0201 gives the lowest engaged cutoff, 10 Hz. Inputs outside 0..1 give the ends.
    const MappingCase fromNormalised[] {
        { 0.0f, 0.0f },
        { 0.02f, 0.0f },
        { 0.0201f, 10.0f },
        { 0.25f, 99.0f },
        { 0.51f, 200.0f },
        { 0.75f, 1908.0f },
        { 1.0f, 20000.0f },
        { -0.5f, 0.0f },
        { 1.5f, 20000.0f },
    };

    for (const auto& c : fromNormalised)
        EXPECT_EQ (parameter (ParameterIds::outLowCutFreq).convertFrom0to1 (c.input), c.expected) << "normalised " << c.input;

    // 9.4 Hz rounds to 9 and maps to 0 (OFF). 9.5 Hz rounds to 10 and lands on the zone's edge,
    // 0.02, the same as 10 Hz. 25000 Hz clamps to 1.
    const MappingCase toNormalised[] {
        { 200.0f, 0.51f },
        { 20000.0f, 1.0f },
        { 25000.0f, 1.0f },
        { 9.4f, 0.0f },
        { 9.5f, 0.02f },
        { 10.0f, 0.02f },
        { 0.0f, 0.0f },
    };

    // Checked within 1e-6, because the curve's float arithmetic does not give 0.51 or 0.02
    // exactly.
    for (const auto& c : toNormalised)
        EXPECT_NEAR (parameter (ParameterIds::outLowCutFreq).convertTo0to1 (c.input), c.expected, 1.0e-6f) << c.input << " Hz";
}

TEST_F (ParameterLayoutTest, HighCutMapsNormalisedValuesToCutoffs)
{
    // The high cut mirrors this at the top: from 0.98 upward it reads 20001 (OFF), while 0.9799
    // still gives 19991. Inputs below 0 give the 10 Hz start.
    const MappingCase fromNormalised[] {
        { 0.0f, 10.0f },
        { 0.25f, 1025.0f },
        { 0.49f, 2000.0f },
        { 0.75f, 6786.0f },
        { 0.9799f, 19991.0f },
        { 0.98f, 20001.0f },
        { 1.0f, 20001.0f },
        { -1.0f, 10.0f },
        { 2.0f, 20001.0f },
    };

    for (const auto& c : fromNormalised)
        EXPECT_EQ (parameter (ParameterIds::outHighCutFreq).convertFrom0to1 (c.input), c.expected) << "normalised " << c.input;

    // 20000.4 Hz rounds to 20000, the zone's edge at 0.98. 20000.5 Hz rounds to 20001 and maps to
    // 1. 3 Hz clamps up to the 10 Hz start at 0.
    const MappingCase toNormalised[] {
        { 3.0f, 0.0f },
        { 10.0f, 0.0f },
        { 2000.0f, 0.49f },
        { 20000.0f, 0.98f },
        { 20000.4f, 0.98f },
        { 20000.5f, 1.0f },
        { 20001.0f, 1.0f },
        { 50000.0f, 1.0f },
    };

    for (const auto& c : toNormalised)
        EXPECT_NEAR (parameter (ParameterIds::outHighCutFreq).convertTo0to1 (c.input), c.expected, 1.0e-6f) << c.input << " Hz";
}

TEST_F (ParameterLayoutTest, EveryCutoffInUseSurvivesItsNormalisedValueExceptTheEdges)
{
    // Only 10 Hz on the high-pass and 20000 Hz on the low-pass fall into their OFF zones.
    for (int hz = 10; hz <= 20000; ++hz)
    {
        // 10 Hz normalises to the low cut's zone edge, 0.02, which converts back to 0. 20000 Hz
        // normalises to 0.98, which converts back to 20001.
        const auto lowCut = roundTrip (ParameterIds::outLowCutFreq, (float) hz);
        const auto highCut = roundTrip (ParameterIds::outHighCutFreq, (float) hz);

        ASSERT_EQ (lowCut, hz == 10 ? 0.0f : (float) hz) << hz;
        ASSERT_EQ (highCut, hz == 20000 ? 20001.0f : (float) hz) << hz;
    }

    // The OFF values themselves map to the ends of their ranges and back unchanged.
    EXPECT_EQ (roundTrip (ParameterIds::outLowCutFreq, 0.0f), 0.0f);
    EXPECT_EQ (roundTrip (ParameterIds::outHighCutFreq, 20001.0f), 20001.0f);
}

TEST_F (ParameterLayoutTest, TypedCutoffTexts)
{
    struct TextCase
    {
        const char* text;
        float expected;
    };

    // Low-cut text: "off" in any case and with surrounding spaces gives 0. "5" rounds below 10
    // into OFF, "12.7" rounds to 13, and "25000" clamps to 20000. "100 Hz" and "1k" read as 0.
    const TextCase lowCut[] {
        { "off", 0.0f },
        { " OFF ", 0.0f },
        { "Off", 0.0f },
        { "5", 0.0f },
        { "80", 80.0f },
        { "12.7", 13.0f },
        { "25000", 20000.0f },
        { "100 Hz", 0.0f },
        { "1k", 0.0f },
    };

    // The host path must equal the normalised form of the expected hertz, so getValueForText and
    // lowCutTextToValue agree.
    for (const auto& c : lowCut)
        EXPECT_EQ (parameter (ParameterIds::outLowCutFreq).getValueForText (c.text), parameter (ParameterIds::outLowCutFreq).convertTo0to1 (c.expected)) << c.text;

    for (const auto& c : lowCut)
        EXPECT_EQ (lowCutTextToValue (c.text), c.expected) << c.text;

    // For the high cut, text below the range clamps up to 10 and text above it goes to the OFF
    // value 20001. "1e4" gives 10, which is what a text read as 0 gives after clamping.
    const TextCase highCut[] {
        { "off", 20001.0f },
        { "5", 10.0f },
        { "25000", 20001.0f },
        { "8000.4", 8000.0f },
        { "1e4", 10.0f },
    };

    for (const auto& c : highCut)
        EXPECT_EQ (highCutTextToValue (c.text), c.expected) << c.text;
}

TEST_F (ParameterLayoutTest, CutoffValueTextsAreWholeNumbersWhateverTheLengthAsked)
{
    auto& lowCut = parameter (ParameterIds::outLowCutFreq);
    auto& highCut = parameter (ParameterIds::outHighCutFreq);

    // The length argument changes nothing for the cut filters: even lengths 0 to 3 give the whole
    // number or OFF.
    EXPECT_EQ (lowCut.getText (0.0f, 2), "OFF");
    EXPECT_EQ (lowCut.getText (1.0f, 2), "20000");
    EXPECT_EQ (lowCut.getText (lowCut.convertTo0to1 (120.0f), 0), "120");
    EXPECT_EQ (highCut.getText (1.0f, 3), "OFF");
    EXPECT_EQ (highCut.getText (0.0f, 1), "10");
    EXPECT_EQ (highCut.getText (highCut.convertTo0to1 (19999.0f), 2), "19999");

    // The free functions take hertz and round first: 9.4 becomes 9, which is OFF, and 9.5 becomes
    // 10. At the top, 20000.4 becomes 20000, while 20000.5 becomes 20001, which is OFF.
    EXPECT_EQ (lowCutValueToText (9.4f, 0), "OFF");
    EXPECT_EQ (lowCutValueToText (9.5f, 0), "10");
    EXPECT_EQ (highCutValueToText (20000.4f, 0), "20000");
    EXPECT_EQ (highCutValueToText (20000.5f, 0), "OFF");
}

TEST_F (ParameterLayoutTest, PlainValueTextsFollowTheFrameworkDefaults)
{
    // Plain floats use JUCE's default text with two decimals, so -3.456 shows as -3.46. A maximum
    // length truncates, so 24.00 cut to 3 characters is "24.".
    EXPECT_EQ (parameter (ParameterIds::inputGain).getText (parameter (ParameterIds::inputGain).convertTo0to1 (-3.456f), 0), "-3.46");
    EXPECT_EQ (parameter (ParameterIds::inputGain).getText (1.0f, 3), "24.");
    // For the three-item choice, normalised 1.0 is the last index, AGGRO, and the text AGGRO
    // converts back to 1.0.
    EXPECT_EQ (parameter (ParameterIds::clipMode).getText (1.0f, 0), "AGGRO");
    EXPECT_EQ (parameter (ParameterIds::clipMode).getValueForText ("AGGRO"), 1.0f);
    // Checked within 1e-4, since 42.5 passes through a normalised float and back.
    EXPECT_NEAR (parameter (ParameterIds::tubeMix).convertFrom0to1 (parameter (ParameterIds::tubeMix).getValueForText ("42.5")), 42.5f, 1.0e-4f);
}

TEST (ParseParameterValueText, AcceptsOneUnitSuffixAndPlainNumbersOnly)
{
    struct Case
    {
        const char* text;
        float expected;
    };

    // The accepted forms: %, dB in any case, ms, sec and s, and x in either case, each with or
    // without one space. A leading sign and a leading or trailing dot are accepted, and
    // surrounding spaces are trimmed.
    const Case cases[] {
        { "50%", 50.0f },
        { "50 %", 50.0f },
        { "-3dB", -3.0f },
        { "-3 db", -3.0f },
        { "-3DB", -3.0f },
        { "20ms", 20.0f },
        { "2 sec", 2.0f },
        { "2s", 2.0f },
        { "1.5x", 1.5f },
        { "1.5X", 1.5f },
        { "+7", 7.0f },
        { "-.5", -0.5f },
        { "5.", 5.0f },
        { "  12.25  ", 12.25f },
        // Refused: read as 0.
        { ".", 0.0f },
        { "+", 0.0f },
        { "1,5", 0.0f },
        { "5 secs", 0.0f },
        { "3 dbs", 0.0f },
        { "1e3", 0.0f },
        { "", 0.0f },
        { "   ", 0.0f },
        { "1.2.3", 0.0f },
        { "5-", 0.0f },
        { "--5", 0.0f },
        { "5 5", 0.0f },
        { "%", 0.0f },
        { "nan", 0.0f },
        { "inf", 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (parseParameterValueText (c.text), c.expected) << "\"" << c.text << "\"";
}

TEST (ParseParameterValueText, OverlongNumbersAreNotFinite)
{
    // Four hundred nines overflow a float, and a non-finite result reads as 0, just as "inf" does
    // in the cases above.
    EXPECT_EQ (parseParameterValueText (juce::String::repeatedString ("9", 400)), 0.0f);
}
