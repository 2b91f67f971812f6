// Closing the editor in the middle of everything it animates: panel fades, flashes, the bypass
// veil, an open dialog and delayed calls. Run under AddressSanitizer, these prove that nothing
// touches the editor after it is gone and that nothing it made is left behind.
#include "EditorTestSupport.h"

#include "ui/toolkit/EmbeddedDialog.h"
#include "ui/toolkit/StateMenu.h"
#include "ui/toolkit/VelquinLookAndFeels.h"

namespace
{
    class EditorLifetime : public qel::test::EditorFixture
    {
    protected:
        static bool haveDisplay() { return juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr; }

        /** Whether a fade-out is running on panel: the animator hides the panel at once and fades
            an image of it, a child of the editor without an ID that takes the panel's place. */
        bool isFadingOut (juce::Component& panel) const
        {
            for (auto* child : editor->getChildren())
                if (child != &panel && child->getComponentID().isEmpty() && child->getBounds() == panel.getBounds())
                    return true;

            return false;
        }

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
            editor->buttonClicked (&widget<BarButton> ("nextPresetButton")); // flashes ">" and loads the next preset: the name flashes
            parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
            qel::test::pumpMessages();

            widget<BarButton> ("advancedPanelButton").triggerClick();
            qel::test::pumpMessages();
            pressG();
            widget<InfoPanelToggleHitboxButton> ("infoPanelToggle").triggerClick();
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
    ASSERT_TRUE (widget<EphemeralOverlay> ("clickFlash").isTimerRunning());
    ASSERT_TRUE (widget<EphemeralOverlay> ("bypassOverlay").isTimerRunning());

    // The info panel's close leaves a delayed call behind that must find the editor gone.
    widget<InfoPanelToggleHitboxButton> ("infoPanelToggle").triggerClick();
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
    widget<BarButton> ("advancedPanelButton").setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (widget<InfoPanel> ("advancedPanel").isVisible());
    EXPECT_TRUE (isFadingOut (widget<InfoPanel> ("advancedPanel")));

    widget<InfoPanelToggleHitboxButton> ("infoPanelToggle").onClick(); // a click, delivered at once
    EXPECT_FALSE (widget<InfoPanel> ("infoPanel").isVisible());
    EXPECT_TRUE (isFadingOut (widget<InfoPanel> ("infoPanel")));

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
        editor->buttonClicked (&widget<BarButton> ("slotAButton")); // the live slot already: a flash only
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

        juce::Component::SafePointer<juce::CallOutBox> box (qel::test::openStateMenu (*editor, 0));
        ASSERT_NE (box.getComponent(), nullptr);
        auto* menu = dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0));
        ASSERT_NE (menu, nullptr);

        // The open box wears the editor's call-out look-and-feel.
        const auto* calloutLookAndFeel = &box->getLookAndFeel();
        ASSERT_NE (dynamic_cast<const TransparentCalloutLaf_Global*> (calloutLookAndFeel), nullptr);

        menu->copyStateButton.onClick(); // what a click on "Copy state" runs
        ASSERT_NE (box.getComponent(), nullptr);

        // The next click reaches the controls at once, and the box keeps nothing of the editor.
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_NE (&box->getLookAndFeel(), calloutLookAndFeel);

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
