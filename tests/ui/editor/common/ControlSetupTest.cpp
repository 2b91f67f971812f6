/*
 * Tests ControlSetup's helpers against the plug-in's real parameter layout on a bare processor,
 * listening to each parameter as a host would. Every change is expected to arrive as begin, new
 * value, end, so HostEar records both kinds of callback as strings in arrival order, and a test
 * can compare the whole sequence at once. Unknown parameter IDs must be tolerated: reads give
 * defaults, changes do nothing, and attachments come back null.
 */
#include "engine/parameters/ParameterIds.h"
#include "engine/parameters/ParameterLayout.h"
#include "tests/support/BareProcessor.h"
#include "ui/editor/common/ControlSetup.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    /** What a host hears from one parameter, in order. */
    struct HostEar : juce::AudioProcessorParameter::Listener
    {
        // Values are turned into text with juce::String(float), so 0.25 is stored as "0.25" and
        // 1.0 as "1".
        std::vector<juce::String> heard;

        void parameterValueChanged (int, float newValue) override { heard.push_back (juce::String (newValue)); }
        void parameterGestureChanged (int, bool starting) override { heard.push_back (starting ? "begin" : "end"); }
    };

    struct ControlSetupTest : ::testing::Test
    {
        qel::test::BareProcessor processor;
        juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS", createParameterLayout() };

        // The pointer is dereferenced without a check, so only IDs that exist in the layout may be
        // passed here.
        juce::RangedAudioParameter& parameter (const char* id) { return *parameters.getParameter (id); }
    };
} // namespace

TEST_F (ControlSetupTest, SetWithGestureWrapsTheChangeInOneGesture)
{
    HostEar ear;
    auto& mix = parameter (ParameterIds::globalMix);
    mix.addListener (&ear);

    ControlSetup::setWithGesture (mix, 0.25f);

    mix.removeListener (&ear);
    EXPECT_EQ (ear.heard, (std::vector<juce::String> { "begin", "0.25", "end" }));
    EXPECT_FLOAT_EQ (mix.getValue(), 0.25f);
}

TEST_F (ControlSetupTest, CycleStepsTheClipModeAroundItsThreeChoicesAsOneGestureEach)
{
    HostEar ear;
    auto& clipMode = parameter (ParameterIds::clipMode);
    // This puts the clip mode on choice 0 so the cycle has a known start. It runs before the
    // listener is added, so the ear does not hear it.
    clipMode.setValueNotifyingHost (clipMode.convertTo0to1 (0.0f));
    clipMode.addListener (&ear);

    // With three choices, the cycle runs 0→1, 1→2, wraps from 2 to 0, then goes 0→1 again. Each
    // returned index must match what getChoiceIndex reads back.
    for (auto expected : { 1, 2, 0, 1 })
    {
        EXPECT_EQ (ControlSetup::cycleChoiceParameter (parameters, ParameterIds::clipMode), expected);
        EXPECT_EQ (ControlSetup::getChoiceIndex (parameters, ParameterIds::clipMode), expected);
    }

    clipMode.removeListener (&ear);
    // Four steps at three events each (begin, value, end) give 12. Only the first and last event
    // of each triple are checked here.
    ASSERT_EQ (ear.heard.size(), 12u);
    for (size_t i = 0; i < ear.heard.size(); i += 3)
    {
        EXPECT_EQ (ear.heard[i], "begin");
        EXPECT_EQ (ear.heard[i + 2], "end");
    }
}

TEST_F (ControlSetupTest, FlipTurnsAnOnOffParameterOverAsOneGesture)
{
    HostEar ear;
    auto& bypass = parameter (ParameterIds::bypassOn);
    // The flips below assume bypass starts off in the layout.
    ASSERT_LT (bypass.getValue(), 0.5f);
    bypass.addListener (&ear);

    ControlSetup::flipParameter (parameters, ParameterIds::bypassOn);
    EXPECT_GT (bypass.getValue(), 0.5f);
    ControlSetup::flipParameter (parameters, ParameterIds::bypassOn);
    EXPECT_LT (bypass.getValue(), 0.5f);

    bypass.removeListener (&ear);
    // The values are normalised, so on is heard as "1" and off as "0".
    EXPECT_EQ (ear.heard, (std::vector<juce::String> { "begin", "1", "end", "begin", "0", "end" }));
}

TEST_F (ControlSetupTest, AMissingParameterChangesNothingAndBindsNothing)
{
    EXPECT_EQ (ControlSetup::getChoiceIndex (parameters, "noSuchParameter"), 0);
    // For a missing ID the index reads as 0, and cycling returns 1, the step after 0, without
    // changing any parameter.
    EXPECT_EQ (ControlSetup::cycleChoiceParameter (parameters, "noSuchParameter"), 1);
    ControlSetup::flipParameter (parameters, "noSuchParameter");

    juce::Slider slider;
    juce::ToggleButton button;
    EXPECT_EQ (ControlSetup::attachSlider (parameters, "noSuchParameter", slider), nullptr);
    EXPECT_EQ (ControlSetup::attachButton (parameters, "noSuchParameter", button), nullptr);

    // A bound control follows its parameter.
    const auto attachment = ControlSetup::attachSlider (parameters, ParameterIds::globalMix, slider);
    ASSERT_NE (attachment, nullptr);
    parameter (ParameterIds::globalMix).setValueNotifyingHost (0.0f);
    // The slider is checked right after the parameter change, without pumping messages.
    EXPECT_DOUBLE_EQ (slider.getValue(), slider.getMinimum());
}
