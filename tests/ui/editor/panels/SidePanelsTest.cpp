// Opening and closing the side panels on a plain parent, without the window.
#include "tests/ui/editor/panels/PanelsTestSupport.h"
#include "ui/editor/common/ControlSetup.h"
#include "ui/editor/panels/SidePanels.h"

#include <gtest/gtest.h>

namespace
{
    /** The window's side of the panels: the parent with the three panels and the part's widgets
        on it, stacked as in the window, and a count of the re-stackings asked for. */
    class SidePanelsTest : public ::testing::Test
    {
    protected:
        SidePanelsTest()
        {
            parent.setBounds (0, 0, 752, 384);

            for (auto* panel : { &advancedPanel, &tuningPanel, &infoPanel })
                parent.addChildComponent (*panel);

            parent.addChildComponent (sidePanels->infoPanelClickAway);
            parent.addAndMakeVisible (sidePanels->infoPanelToggle);
            ControlSetup::setUpBarButton (sidePanels->advancedPanelButton, parent, clicks, true, {}, ControlSetup::barCornerRadius);

            infoPanel.setBounds (8, 72, 240, 288);
            advancedPanel.setBounds (504, 72, 240, 296);
            tuningPanel.setBounds (advancedPanel.getBounds());
            sidePanels->infoPanelClickAway.setBounds (parent.getLocalBounds());
        }

        ~SidePanelsTest() override
        {
            sidePanels.reset();
            qel::test::pumpMessages();
        }

        /** Closing the info panel leaves a 220 ms delayed call behind; let it run. */
        static void letTheClickAwayLayerGo() { qel::test::pumpMessagesFor (300); }

        juce::Component parent;
        InfoPanel infoPanel, advancedPanel, tuningPanel;
        DialogTracker dialogs { parent };
        bool isClosing = false;
        int restackings = 0;
        qel::test::ClickRecorder clicks;
        std::unique_ptr<SidePanels> sidePanels = std::make_unique<SidePanels> (infoPanel, advancedPanel, tuningPanel, dialogs, isClosing, [this]
                                                                               { ++restackings; });
    };
} // namespace

TEST_F (SidePanelsTest, TheLogoOpensTheInfoPanelAndTheLayerBelowClosesIt)
{
    sidePanels->infoPanelToggle.onClick();
    EXPECT_TRUE (infoPanel.isVisible());
    EXPECT_TRUE (sidePanels->infoPanelClickAway.isVisible());
    EXPECT_FLOAT_EQ (infoPanel.getAlpha(), 1.0f); // the first opening shows it at once
    EXPECT_EQ (restackings, 1);

    sidePanels->infoPanelClickAway.onMouseDown();
    EXPECT_FALSE (infoPanel.isVisible());
    EXPECT_EQ (restackings, 2);

    // The layer lingers for a second click, which then does nothing.
    EXPECT_TRUE (sidePanels->infoPanelClickAway.isVisible());
    sidePanels->infoPanelClickAway.onMouseDown();
    EXPECT_FALSE (infoPanel.isVisible());
    EXPECT_EQ (restackings, 2);

    letTheClickAwayLayerGo();
    EXPECT_FALSE (sidePanels->infoPanelClickAway.isVisible());
}

TEST_F (SidePanelsTest, TheLayerLeavesTheInfoPanelOpenWhileADialogIsOpenOrTheWindowCloses)
{
    sidePanels->toggleInfoPanel();

    dialogs.dialogOpened (nullptr); // a host already gone still counts
    sidePanels->infoPanelClickAway.onMouseDown();
    EXPECT_TRUE (infoPanel.isVisible());
    dialogs.dialogClosed (nullptr);

    isClosing = true;
    sidePanels->infoPanelClickAway.onMouseDown();
    EXPECT_TRUE (infoPanel.isVisible());

    isClosing = false;
    sidePanels->infoPanelClickAway.onMouseDown();
    EXPECT_FALSE (infoPanel.isVisible());
    letTheClickAwayLayerGo();
}

TEST_F (SidePanelsTest, AReopenedInfoPanelKeepsItsLayerThroughTheDelayedHide)
{
    sidePanels->toggleInfoPanel();
    sidePanels->toggleInfoPanel(); // closed: the layer's hide is on its way
    sidePanels->toggleInfoPanel(); // open again before it comes

    letTheClickAwayLayerGo();
    EXPECT_TRUE (infoPanel.isVisible());
    EXPECT_TRUE (sidePanels->infoPanelClickAway.isVisible());
}

TEST_F (SidePanelsTest, TheDelayedHideFindsThePartGone)
{
    sidePanels->toggleInfoPanel();
    sidePanels->toggleInfoPanel();
    sidePanels.reset();

    letTheClickAwayLayerGo(); // under AddressSanitizer: nothing touches the gone part
    EXPECT_FALSE (infoPanel.isVisible());
}

TEST_F (SidePanelsTest, PlusOpensAndClosesTheAdvancedPanel)
{
    auto& plus = sidePanels->advancedPanelButton;

    qel::test::click (plus);
    EXPECT_TRUE (advancedPanel.isVisible());
    EXPECT_EQ (plus.getButtonText(), "-");
    EXPECT_FLOAT_EQ (advancedPanel.getAlpha(), 1.0f);
    EXPECT_EQ (parent.getIndexOfChildComponent (&advancedPanel), parent.getNumChildComponents() - 1);

    qel::test::click (plus);
    EXPECT_FALSE (advancedPanel.isVisible());
    EXPECT_EQ (plus.getButtonText(), "+");
    EXPECT_EQ (restackings, 2);

    // "+" acts through its onClick; the window's listener has nothing more to do.
    EXPECT_TRUE (sidePanels->handleClick (plus));
    EXPECT_FALSE (sidePanels->handleClick (sidePanels->infoPanelToggle));
}

TEST_F (SidePanelsTest, TuningPanelCoversTheAdvancedPanelWithoutFading)
{
    sidePanels->toggleTuningPanel();
    EXPECT_TRUE (sidePanels->tuningPanelOpen());
    EXPECT_TRUE (tuningPanel.isVisible());
    EXPECT_GT (parent.getIndexOfChildComponent (&tuningPanel), parent.getIndexOfChildComponent (&advancedPanel));
    EXPECT_FALSE (sidePanels->panelAnimator.isAnimating (&tuningPanel));

    sidePanels->toggleTuningPanel();
    EXPECT_FALSE (sidePanels->tuningPanelOpen());
    EXPECT_FALSE (tuningPanel.isVisible());
    EXPECT_FALSE (sidePanels->panelAnimator.isAnimating (&tuningPanel));
    EXPECT_EQ (restackings, 2);
}

TEST_F (SidePanelsTest, TheHitBoxDrawsWithItsOwnLookAndTakesNoFocus)
{
    auto& hitBox = sidePanels->infoPanelToggle;
    EXPECT_EQ (hitBox.getButtonText(), "");
    EXPECT_FALSE (hitBox.getWantsKeyboardFocus());
    EXPECT_NE (&hitBox.getLookAndFeel(), &parent.getLookAndFeel());
    EXPECT_EQ (hitBox.findColour (juce::TextButton::buttonColourId), juce::Colours::transparentBlack);

    // The part takes its look back before that look goes (a Debug build asserts otherwise).
    sidePanels.reset();
}
