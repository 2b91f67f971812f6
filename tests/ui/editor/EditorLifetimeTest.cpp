// Closing the editor in the middle of everything it animates: panel fades, flashes, the bypass
// veil, an open dialog and delayed calls. Run under AddressSanitizer, these prove that nothing
// touches the editor after it is gone and that nothing it made is left behind.
#include "EditorTestSupport.h"

#include "ui/toolkit/EmbeddedDialog.h"
#include "ui/toolkit/StateMenu.h"

namespace
{
    class EditorLifetime : public qel::test::EditorFixture
    {
    protected:
        static bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

        juce::Component::SafePointer<juce::Component> openDialog (bool& resultDelivered)
        {
            juce::Component::SafePointer<juce::Component> host;
            VelquinDialog::showEmbeddedDialog<VelquinDialog::VelquinModalContent> (
                editor.get(),
                []
                {
                    auto* content = new VelquinDialog::VelquinModalContent();
                    content->setSize (240, 120);
                    return content;
                },
                [&host] (auto*, juce::Component* h, std::function<void (int)>)
                { host = h; },
                [&resultDelivered] (auto*, int)
                { resultDelivered = true; });
            return host;
        }

        /** Starts every animation the editor has. */
        void startEverything()
        {
            editor->clickFlash.flashButton (&editor->nextPresetButton, 0.4f);
            editor->flashPresetLoad();
            parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
            qel::test::pumpMessages();

            editor->advancedPanelButton.triggerClick();
            qel::test::pumpMessages();
            editor->toggleTuningPanel();
            editor->infoPanelToggle.triggerClick();
            qel::test::pumpMessages();
        }
    };
} // namespace

TEST_F (EditorLifetime, ClosingWithFlashesVeilAndAnOpenDialogFreesTheDialogAtOnce)
{
    startEverything();

    bool resultDelivered = false;
    auto host = openDialog (resultDelivered);
    ASSERT_NE (host.getComponent(), nullptr);
    ASSERT_TRUE (editor->clickFlash.getOverlay().isTimerRunning());
    ASSERT_TRUE (editor->bypassOverlay.isTimerRunning());

    // The info panel's close leaves a delayed call behind that must find the editor gone.
    editor->infoPanelToggle.triggerClick();
    qel::test::pumpMessages();

    closeEditor();

    EXPECT_EQ (host.getComponent(), nullptr); // freed by the editor's destructor, not later
    EXPECT_FALSE (resultDelivered);

    qel::test::pumpMessagesFor (300); // long enough for the click-away layer's delayed hide
    EXPECT_FLOAT_EQ (processor->getTuning().trafoDrivePercent.load(), 100.0f);
}

TEST_F (EditorLifetime, ClosingAWindowWhosePanelsAreFadingCancelsTheFades)
{
    if (! haveDisplay())
        GTEST_SKIP() << "needs a display for a real window";

    qel::test::keepX11LibrariesLoaded();
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    qel::test::pumpMessages();
    ASSERT_TRUE (editor->isShowing());

    startEverything();

    // Closing a showing panel fades a proxy image of it; the panel itself hides at once. No
    // message is delivered from here on, so the fades are still running when the editor goes.
    editor->advancedPanelButton.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (editor->advancedPanel.isVisible());
    EXPECT_TRUE (editor->panelAnimator.isAnimating (&editor->advancedPanel));

    editor->toggleInfoPanel();
    EXPECT_FALSE (editor->infoPanel.isVisible());
    EXPECT_TRUE (editor->panelAnimator.isAnimating (&editor->infoPanel));

    bool resultDelivered = false;
    auto host = openDialog (resultDelivered);
    ASSERT_NE (host.getComponent(), nullptr);

    // With the proxies of the fades among its children, the editor goes.
    closeEditor();
    EXPECT_EQ (host.getComponent(), nullptr);

    qel::test::pumpMessagesFor (300);
}

TEST_F (EditorLifetime, TenOpeningsAndClosingsLeaveTheProcessorAsItWas)
{
    const auto idA = processor->getSlotPresetPath (0);
    const auto shortcuts = processor->areShortcutsEnabled();

    for (int i = 0; i < 10; ++i)
    {
        closeEditor();
        processor->getTuning().trafoDrivePercent = 60.0f + (float) i;
        openEditor();
        EXPECT_FLOAT_EQ (processor->getTuning().trafoDrivePercent.load(), 100.0f);
        editor->clickFlash.flashButton (&editor->slotAButton, 0.4f);
    }

    EXPECT_EQ (processor->getSlotPresetPath (0), idA);
    EXPECT_EQ (processor->areShortcutsEnabled(), shortcuts);
}

TEST_F (EditorLifetime, ClosingTheEditorAtAnyMomentOfTheStateMenusFadeLeavesNothingBehind)
{
    // A Debug build fails this test on any JUCE assertion, such as a look-and-feel deleted while
    // a box still uses it.
    const bool inWindow = haveDisplay();

    enum class Moment
    {
        rightAfterTheChoice, // the box still exists, hidden; its picture starts to fade
        onceTheBoxIsGone,    // only the picture is left, fading
        afterTheFade
    };

    for (const auto moment : { Moment::rightAfterTheChoice, Moment::onceTheBoxIsGone, Moment::afterTheFade })
    {
        SCOPED_TRACE ((int) moment);

        if (inWindow)
        {
            qel::test::keepX11LibrariesLoaded();
            editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
            editor->setVisible (true);
            qel::test::pumpMessages();
        }

        editor->showStateMenu (0, editor->slotAButton);
        juce::Component::SafePointer<juce::CallOutBox> box (editor->stateMenuBox.getComponent());
        ASSERT_NE (box.getComponent(), nullptr);
        auto* menu = dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0));
        ASSERT_NE (menu, nullptr);

        menu->copyStateButton.onClick(); // what a click on "Copy state" runs
        ASSERT_NE (box.getComponent(), nullptr);

        // The next click reaches the controls at once, and the box keeps nothing of the editor.
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_NE (&box->getLookAndFeel(), &editor->calloutBoxes->calloutLookAndFeel());

        if (moment != Moment::rightAfterTheChoice)
        {
            qel::test::pumpMessages();
            EXPECT_EQ (box.getComponent(), nullptr);
        }

        if (moment == Moment::afterTheFade)
            qel::test::pumpMessagesFor (250);

        closeEditor();
        EXPECT_EQ (box.getComponent(), nullptr);
        qel::test::pumpMessagesFor (200);
        openEditor();
    }
}
