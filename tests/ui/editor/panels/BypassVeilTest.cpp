// BYP and the bypass veil on a plain parent over the plug-in's parameter tree, without the window.
#include "engine/parameters/ParameterIds.h"
#include "tests/ui/editor/panels/PanelsTestSupport.h"
#include "ui/editor/EditorConstants.h"
#include "ui/editor/panels/BypassVeil.h"

#include <gtest/gtest.h>

namespace
{
    class BypassVeilTest : public ::testing::Test
    {
    protected:
        // The veil puts its button and overlay on the parent. The callback counts the restacks it
        // asks for.
        std::unique_ptr<BypassVeil> makeVeil (juce::AudioProcessorValueTreeState& parameters)
        {
            return std::make_unique<BypassVeil> (parameters, parent, clicks, [this]
                                                 { ++restackings; });
        }

        /** Ticks an overlay's fade to its end, as its 16 ms timer would. */
        static void finishFade (EphemeralOverlay& overlay)
        {
            // The loop calls the timer callback directly, up to 200 ticks, so a fade that never
            // stops cannot hang the test.
            for (int i = 0; i < 200 && overlay.isTimerRunning(); ++i)
                overlay.timerCallback();
        }

        juce::Component parent;
        qel::test::RealParameterTree tree;
        qel::test::ClickRecorder clicks;
        int restackings = 0;
    };
} // namespace

TEST_F (BypassVeilTest, BypassAndVeilLieOneAboveTheOtherOnTheParent)
{
    juce::Component below;
    parent.addAndMakeVisible (below);
    auto veil = makeVeil (tree.parameters);

    // The parent holds below, then the button, then the overlay, so the overlay is stacked above
    // the button.
    ASSERT_EQ (parent.getNumChildComponents(), 3);
    EXPECT_EQ (parent.getChildComponent (1), &veil->bypassButton);
    EXPECT_EQ (parent.getChildComponent (2), &veil->bypassOverlay);
    EXPECT_TRUE (veil->bypassButton.isVisible());
    EXPECT_FALSE (veil->bypassOverlay.isVisible());
    EXPECT_FALSE (veil->shownBypassState());
    EXPECT_TRUE (clicks.clicked.empty());

    bool clicksSelf = true, clicksChildren = true;
    // The overlay passes mouse clicks through to whatever is beneath it.
    veil->bypassOverlay.getInterceptsMouseClicks (clicksSelf, clicksChildren);
    EXPECT_FALSE (clicksSelf);
    EXPECT_EQ (veil->bypassOverlay.fillColour, juce::Colours::black);
    EXPECT_FLOAT_EQ (veil->bypassOverlay.cornerRadius, 0.0f);
}

TEST_F (BypassVeilTest, AVeilMadeOverABypassedPlugInShowsAtOnce)
{
    tree.parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
    auto veil = makeVeil (tree.parameters);

    EXPECT_TRUE (veil->shownBypassState());
    EXPECT_TRUE (veil->bypassOverlay.isVisible());
    // The tolerance allows one 8-bit alpha step.
    EXPECT_NEAR (veil->bypassOverlay.getAlpha(), EditorConstants::bypassVeilAlpha, 1.0f / 255.0f);
    // A veil built over a plug-in that is already bypassed shows at full alpha straight away, with
    // no fade running.
    EXPECT_FALSE (veil->bypassOverlay.isTimerRunning());
    EXPECT_TRUE (veil->bypassButton.getToggleState());
    EXPECT_EQ (restackings, 0); // the window stacks everything once it is built

    // BYP's first sync reached the listener as a click, already on the parent.
    ASSERT_EQ (clicks.clicked.size(), 1u);
    EXPECT_EQ (clicks.clicked.front(), &veil->bypassButton);
    EXPECT_TRUE (veil->handleClick (veil->bypassButton));
}

TEST_F (BypassVeilTest, ShowingTheStateFadesTheVeilAndRestacks)
{
    auto veil = makeVeil (tree.parameters);
    auto& overlay = veil->bypassOverlay;

    veil->showBypassState (true);
    EXPECT_TRUE (veil->shownBypassState());
    EXPECT_TRUE (overlay.isVisible());
    // Showing the veil fades it in over 150 ms and then holds it at the bypass alpha.
    EXPECT_EQ (overlay.mode, EphemeralOverlay::Mode::fadeInAndHold);
    EXPECT_EQ (overlay.fadeInMs, 150);
    EXPECT_FLOAT_EQ (overlay.peakAlpha, EditorConstants::bypassVeilAlpha);
    // Each showBypassState call asks for one restack.
    EXPECT_EQ (restackings, 1);

    finishFade (overlay);
    veil->showBypassState (false);
    EXPECT_FALSE (veil->shownBypassState());
    // Hiding the veil fades it out, and the veil stays visible until the fade ends.
    EXPECT_EQ (overlay.mode, EphemeralOverlay::Mode::fadeOutAndHide);
    EXPECT_EQ (restackings, 2);

    finishFade (overlay);
    EXPECT_FALSE (overlay.isVisible());
}

TEST_F (BypassVeilTest, BypassIsBoundToItsParameter)
{
    auto veil = makeVeil (tree.parameters);

    qel::test::click (veil->bypassButton);
    EXPECT_TRUE (tree.isOn (ParameterIds::bypassOn));
    // This is the recorder's single click. No first-sync click was added, because bypass starts
    // off.
    EXPECT_EQ (clicks.clicked.size(), 1u);

    tree.parameter (ParameterIds::bypassOn).setValueNotifyingHost (0.0f);
    // The button follows a parameter change made elsewhere.
    EXPECT_FALSE (veil->bypassButton.getToggleState());

    // The veil follows only what it is told: the window tells it after the parameter changed.
    EXPECT_FALSE (veil->bypassOverlay.isVisible());
}

TEST_F (BypassVeilTest, WithoutABypassParameterTheVeilStaysHiddenAndBypassUnbound)
{
    qel::test::EmptyParameterTree empty;
    auto veil = makeVeil (empty.parameters);

    EXPECT_FALSE (veil->shownBypassState());
    EXPECT_FALSE (veil->bypassOverlay.isVisible());

    qel::test::click (veil->bypassButton);
    // A click still flips the button's own toggle state.
    EXPECT_TRUE (veil->bypassButton.getToggleState()); // a plain toggle now, changing nothing else
    EXPECT_FALSE (veil->bypassOverlay.isVisible());
}
