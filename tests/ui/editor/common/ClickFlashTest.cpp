/*
 * Tests that ClickFlash puts its EphemeralOverlay on the clicked button's own parent, matches the
 * button's bounds and corner shape, and clamps the peak alpha. The fixture builds a window with
 * one bar button placed directly on it and a panel that holds a second bar button, so a test can
 * watch the overlay move from one parent to another. ClickFlash and the DialogTracker share the
 * window, which lets a test open a dialog and check that the flash is stacked below it. Each test
 * calls flashButton and then reads the overlay's public fields through getOverlay.
 */
#include "ui/editor/common/ClickFlash.h"
#include "ui/toolkit/BarButton.h"

#include <gtest/gtest.h>

namespace
{
    struct ClickFlashTest : ::testing::Test
    {
        // The window is the fallback parent handed to both the tracker and ClickFlash. The panel
        // nests a second button, and the dialog component is added only by the dialog test.
        juce::Component window, panel, dialog;
        DialogTracker dialogs { window };
        ClickFlash clickFlash { window, dialogs };
        BarButton barButton { "A", juce::Font (18.0f) };
        BarButton panelButton { "TRAFO", juce::Font (15.0f) };
        juce::TextButton plainButton { "plain" };

        void SetUp() override
        {
            window.setSize (752, 384);
            window.addAndMakeVisible (barButton);
            window.addAndMakeVisible (panel);
            panel.setBounds (504, 72, 240, 296);
            panel.addAndMakeVisible (panelButton);
            // These bounds are relative to the panel. The overlay's bounds can equal them only
            // because the overlay itself is moved onto the panel.
            panelButton.setBounds (56, 64, 128, 32);
            barButton.setBounds (500, 8, 40, 40);
            barButton.setCornerRadius (7.0f);
            // The tests below expect this to give rounded top-left and bottom-left corners and
            // square right corners.
            barButton.setRoundedCorners (true, false, true, false);
        }

        EphemeralOverlay& overlay() { return clickFlash.getOverlay(); }
    };
} // namespace

TEST_F (ClickFlashTest, IsNoChildOfAnythingBeforeTheFirstFlash)
{
    EXPECT_EQ (overlay().getParentComponent(), nullptr);

    // A null button is ignored, and the overlay stays without a parent.
    clickFlash.flashButton (nullptr, 0.4f);
    EXPECT_EQ (overlay().getParentComponent(), nullptr);
}

TEST_F (ClickFlashTest, TakesTheShapeOfTheButtonAndFollowsItsParent)
{
    clickFlash.flashButton (&barButton, 0.4f);

    EXPECT_EQ (overlay().getParentComponent(), &window);
    // With no dialog open, the overlay must be the last child of the window, which puts it in
    // front of every sibling.
    EXPECT_EQ (window.getIndexOfChildComponent (&overlay()), window.getNumChildComponents() - 1);
    EXPECT_EQ (overlay().getBounds(), barButton.getBounds());
    EXPECT_FLOAT_EQ (overlay().cornerRadius, 7.0f);
    EXPECT_TRUE (overlay().roundTopLeft && overlay().roundBottomLeft);
    EXPECT_FALSE (overlay().roundTopRight || overlay().roundBottomRight);
    EXPECT_EQ (overlay().fillColour, juce::Colours::white);
    EXPECT_FLOAT_EQ (overlay().peakAlpha, 0.4f);
    EXPECT_EQ (overlay().repeats, 1);
    EXPECT_TRUE (overlay().isVisible());
    EXPECT_TRUE (overlay().isTimerRunning());

    // The third argument sets the repeat count. A peak of 2.0 is expected to come back clamped to
    // 1.0.
    clickFlash.flashButton (&panelButton, 2.0f, 2);
    EXPECT_EQ (overlay().getParentComponent(), &panel);
    // An index of -1 means the overlay has left the window altogether.
    EXPECT_EQ (window.getIndexOfChildComponent (&overlay()), -1);
    EXPECT_EQ (overlay().getBounds(), panelButton.getBounds());
    EXPECT_FLOAT_EQ (overlay().peakAlpha, 1.0f); // clamped
    EXPECT_EQ (overlay().repeats, 2);
}

TEST_F (ClickFlashTest, AButtonOfAnotherKindGetsFullyRoundedCorners)
{
    window.addAndMakeVisible (plainButton);
    plainButton.setBounds (10, 10, 50, 20);

    clickFlash.flashButton (&plainButton, 0.4f);
    // A button that is not a BarButton has no corner data to copy, so it gets a radius of 12 with
    // all four corners rounded.
    EXPECT_FLOAT_EQ (overlay().cornerRadius, 12.0f);
    EXPECT_TRUE (overlay().roundTopLeft && overlay().roundTopRight && overlay().roundBottomLeft && overlay().roundBottomRight);
}

TEST_F (ClickFlashTest, AButtonWithoutParentFlashesOnTheFallbackParent)
{
    // This button has no parent, so the overlay has to go on the window given to ClickFlash.
    juce::TextButton loose { "loose" };
    clickFlash.flashButton (&loose, 0.4f);
    EXPECT_EQ (overlay().getParentComponent(), &window);
}

TEST_F (ClickFlashTest, StaysBelowAnOpenDialog)
{
    window.addAndMakeVisible (dialog);
    dialogs.dialogOpened (&dialog);

    clickFlash.flashButton (&barButton, 0.4f);
    // With one dialog open, the dialog keeps the last index and the overlay sits right under it at
    // count - 2.
    EXPECT_EQ (window.getIndexOfChildComponent (&dialog), window.getNumChildComponents() - 1);
    EXPECT_EQ (window.getIndexOfChildComponent (&overlay()), window.getNumChildComponents() - 2);
}
