// A and B and their state menu as the musician meets them in the editor: what the preset bar
// shows and what the plug-in plays after a switch, a copy, a reset or a paste, and the menu's
// life with the window. The part's own steps are tested on it alone (slots/SlotControlsTest).
#include "tests/ui/editor/EditorFlowTestSupport.h"
#include "ui/editor/slots/StateClipboard.h"

using namespace qel::test;

namespace
{
    class SlotControlsFlow : public EditorFlowFixture
    {
    protected:
        void TearDown() override
        {
            getStateClipboard().replace ({});
            EditorFlowFixture::TearDown();
        }

        static void clickSlot (QelAudioProcessorEditor& e, int slot)
        {
            e.buttonClicked (&findWidget<BarButton> (e, slot == 0 ? "slotAButton" : "slotBButton"));
            pumpMessages();
        }

        /** Right-clicks a slot button of e and clicks one item of the menu that opens. */
        static bool menuAction (QelAudioProcessorEditor& e, int slot, const juce::String& item)
        {
            auto* box = openStateMenu (e, slot);
            pumpMessages();

            auto* menu = box == nullptr ? nullptr : dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0));
            return clickStateMenuItem (menu, item);
        }

        static juce::String displayOf (QelAudioProcessorEditor& e) { return findWidget<BarButton> (e, "presetDisplay").getButtonText(); }
    };
} // namespace

TEST_F (SlotControlsFlow, ALeftClickMakesThatSlotLiveAndSelectsItsButton)
{
    writePreset ("User/Bright", { { "toneTilt", "80" } });
    loadPresetWithNext ("User/Bright");

    clickSlot (*editor, 1);
    EXPECT_EQ (processor->getSlots().liveSlot(), 1);
    EXPECT_TRUE (widget<BarButton> ("slotBButton").isSelected());
    EXPECT_FALSE (widget<BarButton> ("slotAButton").isSelected());
    // B starts as a copy of A's values, clean, with its own preset id.
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), 80.0f);
    EXPECT_EQ (displayText(), " " + PresetCatalogue::displayNameForId (processor->getSlotPresetPath (1)) + " ");

    editByHand (ParameterIds::toneTilt, 20.0f);
    EXPECT_TRUE (displayText().endsWith ("* "));

    clickSlot (*editor, 0);
    EXPECT_EQ (processor->getSlots().liveSlot(), 0);
    EXPECT_TRUE (widget<BarButton> ("slotAButton").isSelected());
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), 80.0f);
    EXPECT_EQ (displayText(), " Bright ");

    // The live slot's button again: nothing switches, but it still shows its slot (the click
    // flash every bar button gives is the window's, tested with the panels).
    clickSlot (*editor, 0);
    EXPECT_EQ (processor->getSlots().liveSlot(), 0);
    EXPECT_EQ (displayText(), " Bright ");

    clickSlot (*editor, 1);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), 20.0f);
    EXPECT_TRUE (displayText().endsWith ("* "));
}

TEST_F (SlotControlsFlow, TheSwitchItselfDoesNotMarkTheNewSlotDirty)
{
    clickSlot (*editor, 1);
    editByHand (ParameterIds::tubeMix, 50.0f);
    clickSlot (*editor, 0);

    // The name shows the live slot's dirty copy as its marker.
    EXPECT_FALSE (displayText().endsWith ("* "));
}

TEST_F (SlotControlsFlow, CopyToTheOtherSlotFlashesItAndLoadsItWhenLive)
{
    writePreset ("User/Warm", { { "tubeMix", "70" } });
    loadPresetWithNext ("User/Warm");
    editByHand (ParameterIds::tapeMix, 35.0f);

    // While A is live: B gets A's values, id and marker; nothing audible changes.
    ASSERT_TRUE (menuAction (*editor, 0, "Copy A to B"));
    EXPECT_EQ (findStateMenuBox (*editor), nullptr);
    EXPECT_EQ (processor->getSlotPresetPath (1), "User/Warm");
    EXPECT_TRUE (processor->getSlots().isDirty (1));
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tapeMix), 35.0f);

    // While B is live, copying A onto it loads A's values live and shows A's name and marker.
    clickSlot (*editor, 1);
    editByHand (ParameterIds::tapeMix, 5.0f);
    ASSERT_TRUE (menuAction (*editor, 0, "Copy A to B"));
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tapeMix), 35.0f);
    EXPECT_EQ (displayText(), " Warm * ");
}

TEST_F (SlotControlsFlow, ResetOfTheInactiveSlotChangesNothingAudible)
{
    writePreset ("User/Warm", { { "tubeMix", "70" } });
    loadPresetWithNext ("User/Warm");
    ASSERT_TRUE (menuAction (*editor, 0, "Copy A to B"));

    ASSERT_TRUE (menuAction (*editor, 1, "Reset to default"));
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 70.0f);
    EXPECT_EQ (displayText(), " Warm ");
    EXPECT_EQ (processor->getSlotPresetPath (1), "Factory/Default");
    EXPECT_FALSE (processor->getSlots().getSlotStatus (1).hasBaseline);

    ASSERT_TRUE (menuAction (*editor, 0, "Reset to default"));
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), parameter (ParameterIds::tubeMix).convertFrom0to1 (parameter (ParameterIds::tubeMix).getDefaultValue()));
    EXPECT_EQ (displayText(), " Default ");
}

TEST_F (SlotControlsFlow, TheClipboardCarriesASlotBetweenTwoInstances)
{
    // A second plug-in instance in the same host process, with its editor open.
    auto otherProcessor = std::make_unique<QelAudioProcessor>();
    auto otherEditor = std::make_unique<QelAudioProcessorEditor> (*otherProcessor);
    otherEditor->setVisible (true);

    writePreset ("User/Source", { { "toneTilt", "90" } });
    loadPresetWithNext ("User/Source");
    clickSlot (*editor, 1); // B takes A's values and its own baseline
    loadPresetWithNext ("User/Source");
    editByHand (ParameterIds::toneTilt, 65.0f);
    const auto baseline = processor->getSlotBaseline (1);

    ASSERT_TRUE (menuAction (*editor, 1, "Copy state"));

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

    // The clipboard keeps its content: it pastes again, into the other instance's slot B too,
    // which shows it once it is live.
    ASSERT_TRUE (menuAction (*otherEditor, 1, "Paste state"));
    EXPECT_EQ (otherProcessor->getSlotPresetPath (1), "User/Source");
    clickSlot (*otherEditor, 1);
    EXPECT_TRUE (displayOf (*otherEditor).startsWith (" Source"));

    otherEditor.reset();
    otherProcessor.reset();
}

TEST_F (SlotControlsFlow, APastedSlotWithoutAPresetIdTakesTheDefault)
{
    // Which default there is depends on the preset files on this machine.
    juce::MemoryBlock blob;
    ASSERT_TRUE (processor->getSlotState (0, blob));
    getStateClipboard().replace ({ blob, {}, false, false, {} });

    ASSERT_TRUE (menuAction (*editor, 1, "Paste state"));
    EXPECT_EQ (processor->getSlotPresetPath (1), "Factory/Default");

    ASSERT_TRUE (presetsRoot().getChildFile ("Factory/Default.velquin").deleteFile());
    ASSERT_TRUE (menuAction (*editor, 1, "Paste state"));
    EXPECT_EQ (processor->getSlotPresetPath (1), "Default");
}

TEST_F (SlotControlsFlow, ANewMenuClosesTheOldOneWithItsFadeAndTheEditorClosesItAtOnce)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display: only a menu that is showing fades (CI runs the tests under xvfb-run)";

    showInWindow();
    juce::Component::SafePointer<juce::CallOutBox> first (openStateMenu (*editor, 0));
    ASSERT_NE (first.getComponent(), nullptr);

    juce::Component::SafePointer<juce::CallOutBox> second (openStateMenu (*editor, 1));
    ASSERT_NE (first.getComponent(), nullptr); // fading out through its proxy
    EXPECT_FALSE (first->isVisible());
    ASSERT_NE (second.getComponent(), nullptr);
    EXPECT_NE (second.getComponent(), first.getComponent());

    editor->removeFromDesktop();
    closeEditor();
    pumpMessages();
    EXPECT_EQ (second.getComponent(), nullptr);
}
