// The shortcut keys, the commands they send, the G key, and silence while a text field types.
#include "tests/ui/editor/EditorFlowTestSupport.h"

using namespace qel::test;

namespace
{
    juce::KeyPress letter (char c, int modifiers = 0)
    {
        const auto upper = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c);
        return juce::KeyPress ((int) upper, juce::ModifierKeys (modifiers), (juce::juce_wchar) c);
    }

    juce::KeyPress shiftArrow (int keyCode, int extraModifiers = 0)
    {
        return juce::KeyPress (keyCode, juce::ModifierKeys (juce::ModifierKeys::shiftModifier | extraModifiers), 0);
    }

    class KeyboardShortcuts : public EditorFlowFixture
    {
    protected:
        bool press (const juce::KeyPress& key) { return pressKey (key); }

        bool tuningPanelOpen() const { return widget<InfoPanel> ("tuningPanel").isVisible(); }

        /** What the editor shows and holds that a shortcut could change. */
        struct Snapshot
        {
            bool advancedOpen, tuningOpen, stateA, bypass, trafo, browserOpen;
            juce::String liveId, otherId;

            bool operator== (const Snapshot& o) const
            {
                return std::tie (advancedOpen, tuningOpen, stateA, bypass, trafo, browserOpen, liveId, otherId) == std::tie (o.advancedOpen, o.tuningOpen, o.stateA, o.bypass, o.trafo, o.browserOpen, o.liveId, o.otherId);
            }
        };

        Snapshot snapshot()
        {
            return { widget<BarButton> ("advancedPanelButton").getToggleState(), tuningPanelOpen(), (processor->getSlots().liveSlot() == 0),
                     isOn (ParameterIds::bypassOn), isOn (ParameterIds::trafoOn),
                     browserBox() != nullptr, liveId(), processor->getSlotPresetPath (1 - live()) };
        }
    };
} // namespace

TEST_F (KeyboardShortcuts, EachShortcutActsWhileShortcutsAreOn)
{
    ASSERT_TRUE (processor->areShortcutsEnabled());

    const auto start = snapshot();

    EXPECT_TRUE (press (letter ('i')));
    EXPECT_TRUE (widget<BarButton> ("advancedPanelButton").getToggleState());
    EXPECT_EQ (widget<BarButton> ("advancedPanelButton").getButtonText(), "-");
    EXPECT_TRUE (widget<InfoPanel> ("advancedPanel").isVisible());
    EXPECT_TRUE (press (letter ('I', juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (widget<BarButton> ("advancedPanelButton").getToggleState());
    EXPECT_EQ (widget<BarButton> ("advancedPanelButton").getButtonText(), "+");
    EXPECT_TRUE (press (letter ('i', juce::ModifierKeys::ctrlModifier)));
    EXPECT_TRUE (widget<BarButton> ("advancedPanelButton").getToggleState());

    EXPECT_TRUE (press (letter ('b')));
    EXPECT_NE (isOn (ParameterIds::bypassOn), start.bypass);
    EXPECT_TRUE (press (letter ('B')));
    EXPECT_EQ (isOn (ParameterIds::bypassOn), start.bypass);

    EXPECT_TRUE (press (letter ('m')));
    EXPECT_NE (isOn (ParameterIds::trafoOn), start.trafo);
    EXPECT_TRUE (press (letter ('M')));
    EXPECT_EQ (isOn (ParameterIds::trafoOn), start.trafo);

    EXPECT_TRUE (press (letter ('a')));
    EXPECT_EQ (processor->getSlots().liveSlot(), 1);
    EXPECT_TRUE (widget<BarButton> ("slotBButton").isSelected());
    EXPECT_TRUE (press (letter ('A')));
    EXPECT_EQ (processor->getSlots().liveSlot(), 0);

    EXPECT_TRUE (press (letter ('p')));
    EXPECT_NE (browserBox(), nullptr);
    EXPECT_TRUE (press (letter ('P')));
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_TRUE (press (letter ('p'))); // within 220 ms of the close: stays shut
    EXPECT_EQ (browserBox(), nullptr);
    clock.advance (220);
    EXPECT_TRUE (press (letter ('p')));
    EXPECT_NE (browserBox(), nullptr);
    EXPECT_TRUE (press (letter ('p')));
    EXPECT_EQ (browserBox(), nullptr);

    // The window takes the live slot's id from the compare slots as it opens.
    const auto ids = PresetCatalogue::scanPresets (&processor->getPresets());
    processor->setSlotPresetPath (live(), ids.back().id);
    closeEditor();
    openEditor();
    EXPECT_TRUE (press (shiftArrow (juce::KeyPress::rightKey)));
    EXPECT_EQ (liveId(), ids.front().id); // wraps from the last preset to the first
    EXPECT_TRUE (press (shiftArrow (juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (liveId(), ids.back().id);
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (liveId(), ids.back().id);
}

TEST_F (KeyboardShortcuts, CopiesTheLiveSlotOntoTheOtherAndFlashesIt)
{
    writePreset ("User/Kick", { { "tubeMix", "45" } });
    loadPresetWithNext ("User/Kick");

    EXPECT_TRUE (press (letter ('c')));
    EXPECT_EQ (processor->getSlotPresetPath (1), "User/Kick");
    EXPECT_EQ (widget<EphemeralOverlay> ("clickFlash").getBounds(), widget<BarButton> ("slotBButton").getBounds());

    press (letter ('a'));
    loadPresetWithNext ("Factory/Vox Presence");
    EXPECT_TRUE (press (letter ('c')));
    EXPECT_EQ (processor->getSlotPresetPath (0), "Factory/Vox Presence");
    EXPECT_EQ (widget<EphemeralOverlay> ("clickFlash").getBounds(), widget<BarButton> ("slotAButton").getBounds());
}

TEST_F (KeyboardShortcuts, ASlotSwitchByKeyIsNotAnEdit)
{
    press (letter ('a'));
    editByHand (ParameterIds::tubeMix, 80.0f);
    press (letter ('a'));
    EXPECT_FALSE (displayText().endsWith ("* "));

    // A change right after the switch, inside its window, does not mark the slot on the display.
    processor->clearDirtySuppression();
    setValue (ParameterIds::tubeMix, 10.0f);
    pumpMessages();
    EXPECT_TRUE (processor->getSlots().isDirty (0)); // the slots count it; the editor waits
    EXPECT_FALSE (displayText().endsWith ("* "));
}

TEST_F (KeyboardShortcuts, WithShortcutsOffOnlyGActs)
{
    processor->setShortcutsEnabled (false);
    const auto start = snapshot();

    for (const auto& key : { letter ('i'), letter ('a'), letter ('b'), letter ('c'), letter ('m'), letter ('p'),
                             shiftArrow (juce::KeyPress::rightKey), shiftArrow (juce::KeyPress::leftKey) })
    {
        EXPECT_FALSE (press (key)) << key.getTextDescription();
        EXPECT_TRUE (snapshot() == start) << key.getTextDescription();
    }

    EXPECT_TRUE (press (letter ('g')));
    EXPECT_TRUE (tuningPanelOpen());
    EXPECT_TRUE (press (letter ('G')));
    EXPECT_FALSE (tuningPanelOpen());

    processor->setShortcutsEnabled (true);
    EXPECT_TRUE (press (letter ('g')));
    EXPECT_TRUE (tuningPanelOpen());
}

TEST_F (KeyboardShortcuts, OtherKeysAreLeftToTheHost)
{
    for (const auto& key : { letter ('x'), letter ('1'), letter ('q'), juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress (juce::KeyPress::returnKey),
                             juce::KeyPress (juce::KeyPress::rightKey), juce::KeyPress (juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier, 0) })
        EXPECT_FALSE (press (key)) << key.getTextDescription();
}

TEST_F (KeyboardShortcuts, NoKeyActsWhileATextFieldHasTheFocus)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display for keyboard focus (CI runs the tests under xvfb-run)";

    showInWindow();

    const auto start = snapshot();

    // Typing a preset name into the save dialog.
    openSaveDialog();
    auto* content = openDialog<VelquinDialog::PresetNameContent>();
    ASSERT_NE (content, nullptr);

    if (! content->textField.hasKeyboardFocus (true))
        GTEST_SKIP() << "the display gives the test window no keyboard focus";

    // The keys reach the field with the focus, not the shortcuts: the letters go into the name.
    content->textField.setText ({}, false);

    for (const auto& key : { letter ('a'), letter ('b'), letter ('c'), letter ('g'), letter ('p'), shiftArrow (juce::KeyPress::rightKey) })
        press (key);

    EXPECT_EQ (content->textField.getText(), "abcgp");
    EXPECT_TRUE (snapshot() == start);
    answerName ({}, false);

    // Typing a value into a knob's inline field.
    widget<InteractiveSlider> ("tubeMixKnob").mouseDoubleClick (leftButtonEventOn (widget<InteractiveSlider> ("tubeMixKnob")));
    pumpMessages();
    ASSERT_TRUE (InfoKeyListener::isTextEditorFocused());

    const auto tubeMix = valueOf (ParameterIds::tubeMix);

    for (const auto& key : { letter ('a'), letter ('b'), letter ('c'), letter ('g') })
        press (key);

    EXPECT_TRUE (snapshot() == start);
    widget<InteractiveSlider> ("tubeMixKnob").closeInlineEditor();
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), tubeMix);

    // With the field gone, the keys act again.
    EXPECT_TRUE (press (letter ('g')));
    editor->removeFromDesktop();
}

TEST_F (KeyboardShortcuts, AKeyAfterTheEditorIsGoneReachesNothing)
{
    InfoKeyListener listener (
        *editor, [] (const juce::KeyPress&)
        { return (int) QelAudioProcessorEditor::CommandIds::toggleSlot; },
        []
        { return true; });
    closeEditor();
    EXPECT_FALSE (listener.keyPressed (letter ('a'), nullptr));
}

// The keys above reach the editor through a listener made like its own; here they come from the
// window system, through the listener the editor has installed.
TEST_F (KeyboardShortcuts, TheShowingEditorHearsTheShortcutsItself)
{
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display for a real window (CI runs the tests under xvfb-run)";

    showInWindow();
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);

    EXPECT_TRUE (peer->handleKeyPress (letter ('i')));
    EXPECT_TRUE (widget<InfoPanel> ("advancedPanel").isVisible());

    processor->setShortcutsEnabled (false);
    EXPECT_FALSE (peer->handleKeyPress (letter ('b')));
    EXPECT_FALSE (isOn (ParameterIds::bypassOn));

    EXPECT_TRUE (peer->handleKeyPress (letter ('g')));
    EXPECT_TRUE (tuningPanelOpen());

    processor->setShortcutsEnabled (true);
    EXPECT_TRUE (peer->handleKeyPress (letter ('b')));
    EXPECT_TRUE (isOn (ParameterIds::bypassOn));

    pumpMessages();
    editor->removeFromDesktop();
}
