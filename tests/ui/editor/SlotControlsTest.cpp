// The A and B buttons, the state menu behind a right click, and the clipboard shared by every
// editor in the process.
#include "tests/ui/editor/EditorFlowTestSupport.h"

using namespace qel::test;

namespace
{
    class SlotControls : public EditorFlowFixture
    {
    protected:
        void TearDown() override
        {
            getStateClipboard().replace ({});
            EditorFlowFixture::TearDown();
        }

        void clickSlot (QelAudioProcessorEditor& e, int slot)
        {
            e.buttonClicked (slot == 0 ? &e.slotAButton : &e.slotBButton);
            pumpMessages();
        }

        static VelquinDialog::VelquinStateMenu* menuOf (QelAudioProcessorEditor& e)
        {
            auto* box = e.stateMenuBox.getComponent();
            return box == nullptr ? nullptr : dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0));
        }

        /** Right-clicks a slot button of e and clicks one item of the menu that opens. */
        static bool menuAction (QelAudioProcessorEditor& e, int slot, const juce::String& item)
        {
            auto& button = slot == 0 ? e.slotAButton : e.slotBButton;
            button.mouseDown (rightButtonEventOn (button));
            button.mouseUp (rightButtonEventOn (button));
            pumpMessages();

            auto* menu = menuOf (e);

            if (menu == nullptr)
                return false;

            for (auto* b : { &menu->firstItemButton, &menu->copyStateButton, &menu->pasteStateButton, &menu->resetButton })
                if (b->getButtonText() == item)
                {
                    if (! b->isEnabled())
                        return false;

                    b->triggerClick();
                    pumpMessages();
                    return true;
                }

            return false;
        }

        static juce::String displayOf (QelAudioProcessorEditor& e) { return e.presetDisplay.getButtonText(); }
    };
} // namespace

TEST_F (SlotControls, ALeftClickMakesThatSlotLiveAndSelectsItsButton)
{
    writePreset ("User/Bright", { { "toneTilt", "80" } });
    editor->loadPreset ("User/Bright");

    clickSlot (*editor, 1);
    EXPECT_EQ (processor->getSlots().liveSlot(), 1);
    EXPECT_TRUE (editor->slotBButton.isSelected());
    EXPECT_FALSE (editor->slotAButton.isSelected());
    // B starts as a copy of A's values, clean, with its own preset id.
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), 80.0f);
    EXPECT_EQ (displayText(), " " + PresetCatalogue::displayNameForId (editor->slotCopies.slotPresetIdCopy (1)) + " ");

    editByHand (ParameterIds::toneTilt, 20.0f);
    EXPECT_TRUE (displayText().endsWith ("* "));

    clickSlot (*editor, 0);
    EXPECT_EQ (processor->getSlots().liveSlot(), 0);
    EXPECT_TRUE (editor->slotAButton.isSelected());
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), 80.0f);
    EXPECT_EQ (displayText(), " Bright ");

    // The live slot's button again: nothing switches, but it still flashes and shows its slot.
    clickSlot (*editor, 0);
    EXPECT_EQ (processor->getSlots().liveSlot(), 0);
    EXPECT_TRUE (editor->clickFlash.getOverlay().isVisible());
    EXPECT_EQ (displayText(), " Bright ");

    clickSlot (*editor, 1);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), 20.0f);
    EXPECT_TRUE (displayText().endsWith ("* "));
}

TEST_F (SlotControls, TheSwitchItselfDoesNotMarkTheNewSlotDirty)
{
    clickSlot (*editor, 1);
    editByHand (ParameterIds::tubeMix, 50.0f);
    clickSlot (*editor, 0);

    EXPECT_FALSE (editor->slotCopies.slotDirtyCopy (0));
    EXPECT_FALSE (displayText().endsWith ("* "));
}

TEST_F (SlotControls, ARightClickOpensTheMenuOfThatSlot)
{
    juce::Component::SafePointer<juce::CallOutBox> previous;

    for (int slot : { 0, 1 })
    {
        auto& button = slot == 0 ? editor->slotAButton : editor->slotBButton;
        button.mouseDown (rightButtonEventOn (button));
        button.mouseUp (rightButtonEventOn (button));
        pumpMessages();

        auto* menu = menuOf (*editor);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (menu->firstItemButton.getButtonText(), slot == 0 ? "Copy A to B" : "Copy B to A");
        EXPECT_EQ (menu->getWidth(), 160);
        EXPECT_EQ (menu->getHeight(), 128);
        EXPECT_FALSE (menu->pasteStateButton.isEnabled()); // nothing copied yet

        auto* box = editor->stateMenuBox.getComponent();
        EXPECT_EQ (box->getLocalBounds(), menu->getBounds()); // no arrow, no border
        EXPECT_TRUE (box->isCurrentlyModal());

        // The editor is not on screen here, so the first menu never showed; it still goes when
        // the second opens, instead of staying behind with the editor as its listener.
        if (previous != nullptr)
        {
            EXPECT_FALSE (previous->isVisible());
        }

        previous = box;
    }

    // The boxes outlive the editor for a moment; deleting them then must not reach it.
    closeEditor();
    pumpMessagesFor (200);
    EXPECT_EQ (previous.getComponent(), nullptr);
}

TEST_F (SlotControls, CopyToTheOtherSlotFlashesItAndLoadsItWhenLive)
{
    writePreset ("User/Warm", { { "tubeMix", "70" } });
    editor->loadPreset ("User/Warm");
    editByHand (ParameterIds::tapeMix, 35.0f);

    // While A is live: B gets A's values, id and marker; nothing audible changes.
    ASSERT_TRUE (menuAction (*editor, 0, "Copy A to B"));
    EXPECT_EQ (editor->stateMenuBox.getComponent(), nullptr);
    EXPECT_EQ (editor->slotCopies.slotPresetIdCopy (1), "User/Warm");
    EXPECT_TRUE (editor->slotCopies.slotDirtyCopy (1));
    EXPECT_TRUE (editor->clickFlash.getOverlay().isVisible());
    EXPECT_EQ (editor->clickFlash.getOverlay().getBounds(), editor->slotBButton.getBounds());

    // While B is live, copying A onto it loads A's values live and shows A's name and marker.
    clickSlot (*editor, 1);
    editByHand (ParameterIds::tapeMix, 5.0f);
    ASSERT_TRUE (menuAction (*editor, 0, "Copy A to B"));
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tapeMix), 35.0f);
    EXPECT_EQ (displayText(), " Warm * ");
}

TEST_F (SlotControls, ResetOfTheInactiveSlotChangesNothingAudible)
{
    writePreset ("User/Warm", { { "tubeMix", "70" } });
    editor->loadPreset ("User/Warm");
    ASSERT_TRUE (menuAction (*editor, 0, "Copy A to B"));

    ASSERT_TRUE (menuAction (*editor, 1, "Reset to default"));
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 70.0f);
    EXPECT_EQ (editor->slotCopies.slotPresetIdCopy (1), "Factory/Default");
    EXPECT_FALSE (editor->slotCopies.slotHasBaselineCopy (1));
    EXPECT_FALSE (editor->slotCopies.slotDirtyCopy (1));

    ASSERT_TRUE (menuAction (*editor, 0, "Reset to default"));
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), parameter (ParameterIds::tubeMix).convertFrom0to1 (parameter (ParameterIds::tubeMix).getDefaultValue()));
    EXPECT_EQ (displayText(), " Default ");
}

TEST_F (SlotControls, TheClipboardCarriesASlotBetweenTwoInstances)
{
    // A second plug-in instance in the same host process, with its editor open.
    auto otherProcessor = std::make_unique<QelAudioProcessor>();
    auto otherEditor = std::make_unique<QelAudioProcessorEditor> (*otherProcessor);
    otherEditor->setVisible (true);

    writePreset ("User/Source", { { "toneTilt", "90" } });
    editor->loadPreset ("User/Source");
    clickSlot (*editor, 1); // B takes A's values and its own baseline
    editor->loadPreset ("User/Source");
    editByHand (ParameterIds::toneTilt, 65.0f);
    const auto baseline = processor->getSlotBaseline (1);

    ASSERT_TRUE (menuAction (*editor, 1, "Copy state"));
    EXPECT_TRUE (editor->clickFlash.getOverlay().isVisible());

    // The other instance's menu now offers paste, into its live slot A.
    auto* otherParameter = otherProcessor->parameters.getParameter (ParameterIds::toneTilt);
    auto* otherBypass = otherProcessor->parameters.getParameter (ParameterIds::bypassOn);
    otherBypass->setValueNotifyingHost (1.0f);

    ASSERT_TRUE (menuAction (*otherEditor, 0, "Paste state"));

    EXPECT_FLOAT_EQ (otherParameter->convertFrom0to1 (otherParameter->getValue()), 65.0f);
    EXPECT_EQ (otherProcessor->getSlotPresetPath (0), "User/Source");
    EXPECT_TRUE (otherProcessor->getSlots().isDirty (0));
    EXPECT_TRUE (otherProcessor->getSlots().getSlotStatus (0).hasBaseline);
    EXPECT_EQ (otherProcessor->getSlotBaseline (0), baseline);
    EXPECT_GT (otherBypass->getValue(), 0.5f); // the live bypass stays
    EXPECT_EQ (displayOf (*otherEditor), " Source * ");

    // The clipboard keeps its content: it pastes again, into the other instance's slot B too.
    ASSERT_TRUE (menuAction (*otherEditor, 1, "Paste state"));
    EXPECT_EQ (otherEditor->slotCopies.slotPresetIdCopy (1), "User/Source");

    otherEditor.reset();
    otherProcessor.reset();
}

TEST_F (SlotControls, APastedSlotWithoutAPresetIdTakesTheDefault)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (processor->getSlotState (0, blob));
    getStateClipboard().replace ({ blob, {}, false, false, {} });

    ASSERT_TRUE (menuAction (*editor, 1, "Paste state"));
    EXPECT_EQ (editor->slotCopies.slotPresetIdCopy (1), "Factory/Default");

    ASSERT_TRUE (presetsRoot().getChildFile ("Factory/Default.velquin").deleteFile());
    ASSERT_TRUE (menuAction (*editor, 1, "Paste state"));
    EXPECT_EQ (editor->slotCopies.slotPresetIdCopy (1), "Default");
}

TEST_F (SlotControls, CopyingAnEmptyInactiveSlotLeavesTheClipboardAlone)
{
    ASSERT_TRUE (processor->getSlots().copyOfStoredBlob (1).isEmpty()) << "no activation has filled B";
    ASSERT_EQ (processor->getSlots().liveSlot(), 0);

    EXPECT_FALSE (editor->copySlotToClipboard (1));
    EXPECT_TRUE (getStateClipboard().read().state.isEmpty());

    // A foreign state on the clipboard is not pasted.
    juce::MemoryBlock foreign;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("QELStateV3_RESET"), foreign);
    getStateClipboard().replace ({ foreign, "User/X", true, true, {} });
    EXPECT_FALSE (editor->pasteSlotFromClipboard (0));
    EXPECT_EQ (liveId(), "Factory/Default");
}

TEST_F (SlotControls, ANewMenuClosesTheOldOneWithItsFadeAndTheEditorClosesItAtOnce)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display: only a menu that is showing fades (CI runs the tests under xvfb-run)";

    showInWindow();
    editor->showStateMenu (0, editor->slotAButton);
    juce::Component::SafePointer<juce::CallOutBox> first (editor->stateMenuBox.getComponent());
    ASSERT_NE (first.getComponent(), nullptr);

    editor->showStateMenu (1, editor->slotBButton);
    ASSERT_NE (first.getComponent(), nullptr); // fading out through its proxy
    EXPECT_FALSE (first->isVisible());
    EXPECT_NE (editor->stateMenuBox.getComponent(), first.getComponent());

    juce::Component::SafePointer<juce::CallOutBox> second (editor->stateMenuBox.getComponent());
    editor->removeFromDesktop();
    closeEditor();
    pumpMessages();
    EXPECT_EQ (second.getComponent(), nullptr);
}
