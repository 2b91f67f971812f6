// The preset browser among the window's other layers: its box with the state menu's, the
// window's watch over its box, and the window closing with it open.
#include "tests/ui/editor/EditorFlowTestSupport.h"

using namespace qel::test;

namespace
{
    class PresetBrowserFlow : public EditorFlowFixture
    {
    protected:
        void clickDisplay()
        {
            editor->buttonClicked (&widget<BarButton> ("presetDisplay"));
            pumpMessages();
        }
    };
} // namespace

TEST_F (PresetBrowserFlow, ADismissalByJuceReleasesTheLocksWhenTheBoxGoes)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> box (browserBox());
    ASSERT_NE (box.getComponent(), nullptr);

    // What JUCE does for a click outside the box: leave the modal state and hide.
    box->inputAttemptWhenModal();
    pumpMessages();

    EXPECT_EQ (box.getComponent(), nullptr);
    EXPECT_EQ (browserBox(), nullptr);

    for (auto* button : { &widget<BarButton> ("prevPresetButton"), &widget<BarButton> ("presetDisplay"), &widget<BarButton> ("nextPresetButton") })
        EXPECT_FALSE (hoverLocked (*button));

    // No reopen block: that only follows a close by the display or the command.
    clickDisplay();
    EXPECT_NE (browserBox(), nullptr);
}

TEST_F (PresetBrowserFlow, OpeningTheStateMenuClosesTheBrowserAndTheOtherWayRound)
{
    clickDisplay();
    ASSERT_NE (browserBox(), nullptr);

    openStateMenu (*editor, 0);
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_NE (stateMenu(), nullptr);

    clock.advance (220); // past the reopen block
    clickDisplay();
    EXPECT_NE (browserBox(), nullptr);
    EXPECT_EQ (stateMenu(), nullptr);
}

TEST_F (PresetBrowserFlow, ClosingTheEditorWithTheBoxOpenLeavesNothingBehind)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> box (browserBox());
    ASSERT_NE (box.getComponent(), nullptr);

    closeEditor();
    pumpMessages();
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST_F (PresetBrowserFlow, BothPopupsStayOpenWithoutKeyboardFocusUntilEscapeOrAClickOutside)
{
    // This process holds no keyboard focus, as a plug-in in a host that keeps the focus for its
    // own window; JUCE 7's own launcher would close a box within 200 ms then.
    if (juce::Process::isForegroundProcess())
        GTEST_SKIP() << "a window of this process holds the keyboard focus";

    clickDisplay();
    pumpMessagesFor (500);
    ASSERT_NE (browserBox(), nullptr);
    EXPECT_TRUE (browserBox()->isCurrentlyModal());

    browserBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_EQ (browserBox(), nullptr);

    juce::Component::SafePointer<juce::CallOutBox> escaped (openStateMenu (*editor, 0));
    pumpMessagesFor (500);
    ASSERT_NE (stateMenu(), nullptr);

    escaped->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_EQ (escaped.getComponent(), nullptr);

    // A click outside closes the menu the same way (the browser's case has a test of its own).
    juce::Component::SafePointer<juce::CallOutBox> box (openStateMenu (*editor, 1));
    ASSERT_NE (box.getComponent(), nullptr);
    box->inputAttemptWhenModal();
    pumpMessages();
    EXPECT_EQ (box.getComponent(), nullptr);
}
