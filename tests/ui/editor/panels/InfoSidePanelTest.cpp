// The info panel with a shortcut switch of its own, without the window.
#include "tests/ui/editor/panels/PanelsTestSupport.h"
#include "ui/editor/panels/ButtonColours.h"
#include "ui/editor/panels/InfoSidePanel.h"

#include <gtest/gtest.h>

namespace
{
    class InfoSidePanelTest : public ::testing::Test
    {
    protected:
        // As with the advanced panel, handleClick is set once the panel exists.
        InfoSidePanelTest()
        {
            clicks.handleClick = [this] (juce::Button& button)
            { return panel.handleClick (button); };
        }

        // This member is declared before the panel, so it is already initialised when the panel's
        // getter reads it during construction.
        bool shortcutsEnabled = true;
        qel::test::ClickRecorder clicks;
        // The panel reads the switch through the first lambda and writes it through the second.
        InfoSidePanel panel { clicks, [this]
                              { return shortcutsEnabled; },
                              [this] (bool enabled)
                              { shortcutsEnabled = enabled; } };
    };
} // namespace

TEST_F (InfoSidePanelTest, ShortcutsButtonSwitchesTheShortcutsAndLightsUp)
{
    EXPECT_TRUE (panel.shortcutsButton.getToggleState());

    qel::test::click (panel.shortcutsButton);
    EXPECT_FALSE (shortcutsEnabled);
    EXPECT_FALSE (panel.shortcutsButton.getToggleState());
    // Turned off, the button shows the unlit hover colour.
    EXPECT_EQ (qel::test::hoverColourOf (panel.shortcutsButton), 0xff4c4c4cu);

    qel::test::click (panel.shortcutsButton);
    EXPECT_TRUE (shortcutsEnabled);
    // Turned on again, the button shows its lit hover colour.
    EXPECT_EQ (qel::test::hoverColourOf (panel.shortcutsButton), 0xffdc91c2u);
}

TEST_F (InfoSidePanelTest, ShowsTheSwitchAsItIsWhenMadeAndWhenRefreshed)
{
    shortcutsEnabled = false;
    // The setter does nothing here, so only the getter decides what this panel shows.
    InfoSidePanel off (
        clicks, [this]
        { return shortcutsEnabled; },
        [] (bool) {});
    EXPECT_FALSE (off.shortcutsButton.getToggleState());

    // The switch changed elsewhere: a refresh shows it, and changes nothing.
    shortcutsEnabled = true;
    off.refreshShortcutsButton();
    EXPECT_TRUE (off.shortcutsButton.getToggleState());
    EXPECT_EQ (qel::test::hoverColourOf (off.shortcutsButton), panelButtonColours (true).hover.getARGB());

    // MANUAL and WEBSITE never light up.
    for (auto* button : { &off.manualButton, &off.websiteButton })
        EXPECT_EQ (qel::test::hoverColourOf (*button), panelButtonColours (false).hover.getARGB());
}

TEST_F (InfoSidePanelTest, OwnsItsButtonsAndLaysThemOut)
{
    panel.setBounds (8, 72, 240, 288);

    EXPECT_EQ (panel.getNumChildComponents(), 3);
    // The buttons are 128 px wide at x = 56, centring them in the 240 px panel (56 + 128 + 56),
    // and stacked 40 px apart.
    EXPECT_EQ (panel.manualButton.getBounds(), juce::Rectangle<int> (56, 152, 128, 32));
    EXPECT_EQ (panel.websiteButton.getBounds(), juce::Rectangle<int> (56, 192, 128, 32));
    EXPECT_EQ (panel.shortcutsButton.getBounds(), juce::Rectangle<int> (56, 232, 128, 32));
    EXPECT_EQ (panel.getComponentID(), "infoPanel");

    juce::TextButton stranger;
    // A click on a button the panel does not own returns false and leaves the switch as it was.
    EXPECT_FALSE (panel.handleClick (stranger));
    EXPECT_TRUE (shortcutsEnabled);
}
