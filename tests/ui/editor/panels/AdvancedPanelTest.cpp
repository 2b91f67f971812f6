// The advanced panel over the plug-in's parameter tree, without the window.
#include "engine/parameters/ParameterIds.h"
#include "tests/ui/editor/panels/PanelsTestSupport.h"
#include "ui/editor/panels/AdvancedPanel.h"
#include "ui/editor/panels/ButtonColours.h"

#include <gtest/gtest.h>

namespace
{
    // ClickRecorder stands in for the window: it records each button click and passes it on to the
    // panel.
    class AdvancedPanelTest : public ::testing::Test
    {
    protected:
        AdvancedPanelTest()
        {
            // handleClick is set here, after the panel is built. The click the panel reports while
            // it is being built is therefore only recorded, because handleClick is still empty at
            // that point.
            clicks.handleClick = [this] (juce::Button& button)
            { return panel.handleClick (button); };
        }

        qel::test::RealParameterTree tree;
        qel::test::ClickRecorder clicks;
        AdvancedPanel panel { tree.parameters, clicks };
    };
} // namespace

TEST_F (AdvancedPanelTest, ClipModeStepsThroughItsThreeModesOneGestureEach)
{
    auto& clipMode = tree.parameter (ParameterIds::clipMode);
    qel::test::GestureCounter gestures;
    clipMode.addListener (&gestures);

    const auto start = clipMode.getValue();
    // The captions imply the layout starts on SAFE (index 1): the first click goes to 2 (AGGRO),
    // the second wraps to 0 (OFF), and the third returns to 1 (SAFE).
    const char* captions[] { "AGGRO", "OFF", "SAFE" };

    for (auto* caption : captions)
    {
        qel::test::click (panel.clipModeButton);
        EXPECT_EQ (panel.clipModeButton.getButtonText(), caption);
    }

    // Three steps through three choices come back to the starting value.
    EXPECT_FLOAT_EQ (clipMode.getValue(), start);
    // Each click must make exactly one begin and one end gesture.
    EXPECT_EQ (gestures.begun, 3);
    EXPECT_EQ (gestures.ended, 3);
    clipMode.removeListener (&gestures);
}

TEST_F (AdvancedPanelTest, TheLimiterModeShowsTheParametersOwnChoiceInItsColours)
{
    auto& clipMode = tree.parameter (ParameterIds::clipMode);
    const auto choices = clipMode.getAllValueStrings();
    // The loop relies on this order, because the index is used both as the value and as the colour
    // table.
    ASSERT_EQ (choices, juce::StringArray ({ "OFF", "SAFE", "AGGRO" }));

    for (int index = 0; index < choices.size(); ++index)
    {
        SCOPED_TRACE (index);
        clipMode.setValueNotifyingHost (clipMode.convertTo0to1 ((float) index));
        // The panel reads the parameter only when it is refreshed, so every value set must be
        // followed by this call.
        panel.refreshClipModeButton();
        EXPECT_EQ (panel.clipModeButton.getButtonText(), choices[index]);
        EXPECT_EQ (qel::test::hoverColourOf (panel.clipModeButton), clipModeColours (index).hover.getARGB());
    }
}

TEST_F (AdvancedPanelTest, TrafoAndToneAreBoundAndShowTheirParameters)
{
    EXPECT_TRUE (panel.trafoButton.getToggleState()); // TRAFO starts on

    qel::test::click (panel.trafoButton);
    // TRAFO starts on, so a single click turns it off. TONE starts off, so a single click turns it
    // on.
    EXPECT_FALSE (tree.isOn (ParameterIds::trafoOn));
    qel::test::click (panel.toneButton);
    EXPECT_TRUE (tree.isOn (ParameterIds::tonePost));

    // The captions and colours follow when the panel is refreshed (the window does so on every
    // change of these parameters).
    panel.refreshToggleButtons();
    EXPECT_EQ (panel.toneButton.getButtonText(), "TONE: POST");
    // TONE, now on, shows its lit hover colour, and TRAFO, now off, shows the unlit one. The unlit
    // value is the same one InfoSidePanel shows for its switch when off.
    EXPECT_EQ (qel::test::hoverColourOf (panel.toneButton), 0xfff07b5fu);
    EXPECT_EQ (qel::test::hoverColourOf (panel.trafoButton), 0xff4c4c4cu);

    tree.parameter (ParameterIds::tonePost).setValueNotifyingHost (0.0f);
    panel.refreshToggleButtons();
    EXPECT_EQ (panel.toneButton.getButtonText(), "TONE: PRE");
    // Setting the parameter to 0 turns the tone button off and brings back the PRE caption after
    // the refresh.
    EXPECT_FALSE (panel.toneButton.getToggleState());
}

TEST_F (AdvancedPanelTest, TheKnobsAreBoundToTheOutputFiltersAndTheMix)
{
    struct Case
    {
        InteractiveSlider* knob;
        const char* parameterID;
    };

    // Each knob is set through its parameter and read back.
    for (const auto& c : { Case { &panel.lowCutKnob, ParameterIds::outLowCutFreq }, Case { &panel.globalMixKnob, ParameterIds::globalMix },
                           Case { &panel.highCutKnob, ParameterIds::outHighCutFreq } })
    {
        SCOPED_TRACE (c.parameterID);
        auto& parameter = tree.parameter (c.parameterID);
        parameter.setValueNotifyingHost (0.25f);
        // The knob is read only after pumping messages, so an update delivered through the message
        // loop is included.
        qel::test::pumpMessages();
        // A tolerance of 0.51 allows for the knob rounding the value to a whole number.
        EXPECT_NEAR (c.knob->getValue(), parameter.convertFrom0to1 (0.25f), 0.51); // whole-number knobs
        EXPECT_EQ (c.knob->getParentComponent(), &panel);
    }
}

// The first sync of an attachment reports a click to the listener, as a click on the button
// would; the window gives it its flash. TRAFO starts on, so its button is turned on and clicked.
TEST_F (AdvancedPanelTest, TheFirstSyncOfTheSwitchesReachesTheListenerAsAClick)
{
    qel::test::ClickRecorder recorder;
    AdvancedPanel fresh (tree.parameters, recorder);

    // Of the switches, only TRAFO starts on, so its first sync is the only click reported.
    ASSERT_EQ (recorder.clicked.size(), 1u);
    EXPECT_EQ (recorder.clicked.front(), &fresh.trafoButton);
    EXPECT_TRUE (fresh.handleClick (fresh.trafoButton)); // its own, acting through the attachment
    EXPECT_TRUE (tree.isOn (ParameterIds::trafoOn));
}

TEST_F (AdvancedPanelTest, WithoutItsParametersThePanelStaysUnbound)
{
    // This tree has no parameters, so nothing can be bound.
    qel::test::EmptyParameterTree empty;
    qel::test::ClickRecorder recorder;
    AdvancedPanel unbound (empty.parameters, recorder);

    // With nothing bound, no first sync takes place and no click is reported.
    EXPECT_TRUE (recorder.clicked.empty());
    EXPECT_TRUE (unbound.handleClick (unbound.clipModeButton));
    // The clip button keeps the caption it was built with, while its colours are those of index 0.
    EXPECT_EQ (unbound.clipModeButton.getButtonText(), "SAFE"); // as built: there is no choice to show
    EXPECT_EQ (qel::test::hoverColourOf (unbound.clipModeButton), clipModeColours (0).hover.getARGB());

    unbound.refreshToggleButtons();
    EXPECT_EQ (unbound.toneButton.getButtonText(), "TONE: PRE");
}

TEST_F (AdvancedPanelTest, OwnsItsChildrenAndLaysThemOut)
{
    panel.setBounds (504, 72, 240, 296);

    for (auto* child : panel.getChildren())
    {
        SCOPED_TRACE (child->getComponentID());
        EXPECT_FALSE (child->getBounds().isEmpty());
    }

    // The panel's count of its own children must stay at 10, and each of them must get a non-empty
    // area from the layout.
    EXPECT_EQ (panel.getNumChildComponents(), 10);
    EXPECT_EQ (panel.getComponentID(), "advancedPanel");
    // The version comes from the JucePlugin_VersionString build macro.
    EXPECT_EQ (panel.versionLabel.getText(), juce::String ("Qel v") + JucePlugin_VersionString);

    juce::TextButton stranger;
    // A button the panel does not own is not handled.
    EXPECT_FALSE (panel.handleClick (stranger));
}
