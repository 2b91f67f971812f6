// The tuning panel over a real EngineTuning, without the window.
#include "tests/ui/editor/panels/PanelsTestSupport.h"
#include "ui/editor/panels/TuningPanel.h"

#include <gtest/gtest.h>

namespace
{
    // The fixture builds a real EngineTuning and a ClickRecorder, and the panel over both. They
    // are declared before the panel, so they are built first and destroyed after it.
    class TuningPanelTest : public ::testing::Test
    {
    protected:
        TuningPanelTest()
        {
            // The recorder forwards each click to the panel's handleClick. The lambda reads panel
            // at click time, so it still reaches the replacement panel built in the fresh-panel
            // test.
            clicks.handleClick = [this] (juce::Button& button)
            { return panel->handleClick (button); };
        }

        EngineTuning tuning;
        qel::test::ClickRecorder clicks;
        std::unique_ptr<TuningPanel> panel = std::make_unique<TuningPanel> (tuning, clicks);
    };
} // namespace

TEST_F (TuningPanelTest, TuningKnobsWriteTheTuningValuesWithinTheirRanges)
{
    // Each case types a value into one knob and reads the tuning field it should write back
    // through stored.
    struct Case
    {
        InteractiveSlider* knob;
        double typed;
        std::function<float()> stored;
        float expected;
    };

    const auto v3Amount = [this]
    { return tuning.v3Amount.load(); };
    const auto trafoDrive = [this]
    { return tuning.trafoDrivePercent.load(); };

    // The expected values show the clamping and rounding. The V3 amount is held to 0..5, with 7
    // giving 5 and -1 giving 0. The trafo drive is held to 50..150, with 200 giving 150 and 10
    // giving 50. With the drive's step of 1, 123.4 rounds to 123.
    const Case cases[] {
        { &panel->v3AmountKnob, 7.0, v3Amount, 5.0f },
        { &panel->v3AmountKnob, -1.0, v3Amount, 0.0f },
        { &panel->v3AmountKnob, 2.37, v3Amount, 2.37f },
        { &panel->trafoDriveKnob, 200.0, trafoDrive, 150.0f },
        { &panel->trafoDriveKnob, 10.0, trafoDrive, 50.0f },
        { &panel->trafoDriveKnob, 123.4, trafoDrive, 123.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // A synchronous notification makes the knob's callback write the tuning before the check
        // below runs.
        c.knob->setValue (c.typed, juce::sendNotificationSync);
        // The tolerance absorbs the float conversion, for example 2.37 typed as a double and
        // stored as a float.
        EXPECT_NEAR (c.stored(), c.expected, 1.0e-5f);
    }

    // Alt-double-click returns the V3 amount to 1.
    EXPECT_TRUE (panel->v3AmountKnob.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (panel->v3AmountKnob.getDoubleClickReturnValue(), 1.0);
    EXPECT_DOUBLE_EQ (panel->v3AmountKnob.getInterval(), 0.01);
    EXPECT_DOUBLE_EQ (panel->trafoDriveKnob.getInterval(), 1.0);
}

// The panel starts with V3 off and TANH27 on, so the first click on each flips it. The labels
// differ in form: V3 shows ON or OFF, while TANH27 shows only a trailing ON when enabled.
TEST_F (TuningPanelTest, TuningButtonsFlipTheProcessorSwitches)
{
    qel::test::click (panel->v3Button);
    EXPECT_TRUE (tuning.v3Enabled.load());
    EXPECT_EQ (panel->v3Button.getButtonText(), "V3 ON");
    EXPECT_EQ (qel::test::hoverColourOf (panel->v3Button), 0xfff07b5fu);

    qel::test::click (panel->tanh27Button);
    EXPECT_FALSE (tuning.tanh27Enabled.load());
    EXPECT_EQ (panel->tanh27Button.getButtonText(), "TANH27");

    // A second click on each button returns both switches to their starting state, so each click
    // toggles rather than sets.
    qel::test::click (panel->v3Button);
    qel::test::click (panel->tanh27Button);
    EXPECT_FALSE (tuning.v3Enabled.load());
    EXPECT_TRUE (tuning.tanh27Enabled.load());
    EXPECT_EQ (panel->v3Button.getButtonText(), "V3 OFF");
    EXPECT_EQ (panel->tanh27Button.getButtonText(), "TANH27 ON");
    EXPECT_EQ (qel::test::hoverColourOf (panel->v3Button), 0xff4c4c4cu);
}

TEST_F (TuningPanelTest, ANewPanelResetsTheTrafoDriveOnlyAndShowsTheRestOnRefresh)
{
    // The old panel goes first, so the stored values below are in place when the constructor of
    // the new panel reads them.
    panel.reset();
    tuning.trafoDrivePercent = 130.0f;
    tuning.v3Amount = 3.0f;
    tuning.v3Enabled = true;
    tuning.tanh27Enabled = false;

    // The constructor puts the trafo drive back to 100 in both the tuning and the knob. It leaves
    // the V3 amount and both switches stored as they were.
    panel = std::make_unique<TuningPanel> (tuning, clicks);
    EXPECT_FLOAT_EQ (tuning.trafoDrivePercent.load(), 100.0f);
    EXPECT_DOUBLE_EQ (panel->trafoDriveKnob.getValue(), 100.0);
    EXPECT_EQ (panel->v3Button.getButtonText(), "V3 OFF"); // as built, until refreshed

    // refreshToggleButtons copies both switches and the V3 amount from the tuning into the
    // controls.
    panel->refreshToggleButtons();
    EXPECT_EQ (panel->v3Button.getButtonText(), "V3 ON");
    EXPECT_EQ (panel->tanh27Button.getButtonText(), "TANH27");
    EXPECT_DOUBLE_EQ (panel->v3AmountKnob.getValue(), 3.0);

    // Showing the amount writes nothing back.
    tuning.v3Amount = 2.5f;
    panel->refreshToggleButtons();
    EXPECT_DOUBLE_EQ (panel->v3AmountKnob.getValue(), 2.5);
    EXPECT_FLOAT_EQ (tuning.v3Amount.load(), 2.5f);
}

TEST_F (TuningPanelTest, OwnsItsChildrenAndLaysThemOut)
{
    // The bounds give the layout room enough that every child must receive a non-empty area.
    panel->setBounds (504, 72, 240, 296);

    for (auto* child : std::initializer_list<juce::Component*> { &panel->v3Button, &panel->tanh27Button, &panel->v3AmountKnob,
                                                                 &panel->v3AmountLabel, &panel->trafoDriveKnob, &panel->trafoDriveLabel })
    {
        SCOPED_TRACE (child->getComponentID());
        EXPECT_EQ (child->getParentComponent(), panel.get());
        EXPECT_FALSE (child->getBounds().isEmpty());
    }

    EXPECT_EQ (panel->getComponentID(), "tuningPanel");
    EXPECT_FALSE (panel->isOpaque());
    EXPECT_FALSE (panel->v3Button.getWantsKeyboardFocus());

    // A button the panel does not own is refused with false, and it flips no switch.
    juce::TextButton stranger;
    EXPECT_FALSE (panel->handleClick (stranger));
    EXPECT_FALSE (tuning.v3Enabled.load());
}
