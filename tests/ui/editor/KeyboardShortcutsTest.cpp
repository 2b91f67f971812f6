// The shortcut keys, the commands they send, the G key, and silence while a text field types.
#include "tests/ui/editor/EditorFlowTestSupport.h"

using namespace qel::test;

namespace
{
    // The key code is the upper-case form of c and the text character is c itself, so 'i' and 'I'
    // share a key code but differ in text.
    juce::KeyPress letter (char c, int modifiers = 0)
    {
        const auto upper = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c);
        return juce::KeyPress ((int) upper, juce::ModifierKeys (modifiers), (juce::juce_wchar) c);
    }

    // Shift is always set and any extra modifiers are added to it; the text character is 0, as for
    // a real arrow key.
    juce::KeyPress shiftArrow (int keyCode, int extraModifiers = 0)
    {
        return juce::KeyPress (keyCode, juce::ModifierKeys (juce::ModifierKeys::shiftModifier | extraModifiers), 0);
    }

    class KeyboardShortcuts : public EditorFlowFixture
    {
    protected:
        /** A key as JUCE delivers it to the editor: its key listeners first, then keyPressed. */
        bool press (const juce::KeyPress& key)
        {
            // Key listeners get the first chance at a key; only a key they leave unused falls
            // through to the editor's own keyPressed.
            auto used = editor->keyListener->keyPressed (key, editor.get());

            if (! used)
                used = editor->keyPressed (key);

            // Pumping lets whatever the shortcut posted run before the test reads the editor's
            // state.
            pumpMessages();
            return used;
        }

        /** What the editor shows and holds that a shortcut could change. */
        struct Snapshot
        {
            // These fields cover everything a shortcut in these tests can change, so a snapshot
            // equal to the start one shows that a key did nothing.
            bool advancedOpen, tuningOpen, stateA, bypass, trafo, browserOpen;
            juce::String liveId, otherId;

            bool operator== (const Snapshot& o) const
            {
                return std::tie (advancedOpen, tuningOpen, stateA, bypass, trafo, browserOpen, liveId, otherId) == std::tie (o.advancedOpen, o.tuningOpen, o.stateA, o.bypass, o.trafo, o.browserOpen, o.liveId, o.otherId);
            }
        };

        Snapshot snapshot()
        {
            // stateA is true while slot 0 is live; otherId reads the preset id of the slot that is
            // not live, through 1 - live().
            return { editor->advancedPanelButton.getToggleState(), editor->tuningPanelOpen, (processor->getSlots().liveSlot() == 0),
                     editor->isParameterOn (ParameterIds::bypassOn), editor->isParameterOn (ParameterIds::trafoOn),
                     browserBox() != nullptr, liveId(), editor->slotCopies.slotPresetIdCopy (1 - live()) };
        }
    };
} // namespace

TEST_F (KeyboardShortcuts, EachShortcutActsWhileShortcutsAreOn)
{
    // The fixture must start with shortcuts on, or every check below would fail for the wrong
    // reason.
    ASSERT_TRUE (processor->areShortcutsEnabled());

    const auto start = snapshot();

    EXPECT_TRUE (press (letter ('i')));
    EXPECT_TRUE (editor->advancedPanelButton.getToggleState());
    EXPECT_EQ (editor->advancedPanelButton.getButtonText(), "-");
    EXPECT_TRUE (editor->advancedPanel.isVisible());
    // The shift and ctrl forms of the same letter still toggle the panel, shut and then open
    // again.
    EXPECT_TRUE (press (letter ('I', juce::ModifierKeys::shiftModifier)));
    EXPECT_FALSE (editor->advancedPanelButton.getToggleState());
    EXPECT_EQ (editor->advancedPanelButton.getButtonText(), "+");
    EXPECT_TRUE (press (letter ('i', juce::ModifierKeys::ctrlModifier)));
    EXPECT_TRUE (editor->advancedPanelButton.getToggleState());

    EXPECT_TRUE (press (letter ('b')));
    EXPECT_NE (editor->isParameterOn (ParameterIds::bypassOn), start.bypass);
    EXPECT_TRUE (press (letter ('B')));
    EXPECT_EQ (editor->isParameterOn (ParameterIds::bypassOn), start.bypass);

    EXPECT_TRUE (press (letter ('m')));
    EXPECT_NE (editor->isParameterOn (ParameterIds::trafoOn), start.trafo);
    EXPECT_TRUE (press (letter ('M')));
    EXPECT_EQ (editor->isParameterOn (ParameterIds::trafoOn), start.trafo);

    // 'a' flips the live slot: from 0 to 1, then back to 0.
    EXPECT_TRUE (press (letter ('a')));
    EXPECT_EQ (processor->getSlots().liveSlot(), 1);
    EXPECT_TRUE (editor->slotBButton.isSelected());
    EXPECT_TRUE (press (letter ('A')));
    EXPECT_EQ (processor->getSlots().liveSlot(), 0);

    EXPECT_TRUE (press (letter ('p')));
    EXPECT_NE (browserBox(), nullptr);
    EXPECT_TRUE (press (letter ('P')));
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_TRUE (press (letter ('p'))); // within 220 ms of the close: stays shut
    EXPECT_EQ (browserBox(), nullptr);
    // Advancing the test clock by exactly 220 ms ends the reopen block, so the next 'p' opens the
    // browser.
    clock.advance (220);
    EXPECT_TRUE (press (letter ('p')));
    EXPECT_NE (browserBox(), nullptr);
    editor->closePresetBrowser();

    const auto ids = editor->presetList;
    // Starting from the last catalogue entry makes shift+right wrap around to the first.
    editor->slotCopies.setSlotPresetIdCopy (live(), ids.back().id);
    EXPECT_TRUE (press (shiftArrow (juce::KeyPress::rightKey)));
    EXPECT_EQ (liveId(), ids.front().id); // wraps from the last preset to the first
    // Ctrl added to shift+left still steps back, here wrapping from the first entry to the last.
    EXPECT_TRUE (press (shiftArrow (juce::KeyPress::leftKey, juce::ModifierKeys::ctrlModifier)));
    EXPECT_EQ (liveId(), ids.back().id);
    // Without shift the arrow is not a shortcut: press returns false and the live id stays put.
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::rightKey)));
    EXPECT_EQ (liveId(), ids.back().id);
}

TEST_F (KeyboardShortcuts, CopiesTheLiveSlotOntoTheOtherAndFlashesIt)
{
    writePreset ("User/Kick", { { "tubeMix", "45" } });
    editor->loadPreset ("User/Kick");

    // With A live, 'c' copies it onto B and the flash overlay takes B's button bounds; once 'a'
    // makes B live, the copy runs the other way and the flash lands on A.
    EXPECT_TRUE (press (letter ('c')));
    EXPECT_EQ (editor->slotCopies.slotPresetIdCopy (1), "User/Kick");
    EXPECT_EQ (editor->clickFlash.getOverlay().getBounds(), editor->slotBButton.getBounds());

    press (letter ('a'));
    editor->loadPreset ("Factory/Vox Presence");
    EXPECT_TRUE (press (letter ('c')));
    EXPECT_EQ (editor->slotCopies.slotPresetIdCopy (0), "Factory/Vox Presence");
    EXPECT_EQ (editor->clickFlash.getOverlay().getBounds(), editor->slotAButton.getBounds());
}

TEST_F (KeyboardShortcuts, ASlotSwitchByKeyIsNotAnEdit)
{
    // The first 'a' makes B live for the hand edit; the second brings A back, and the switch alone
    // must not mark A as edited.
    press (letter ('a'));
    editByHand (ParameterIds::tubeMix, 80.0f);
    press (letter ('a'));
    EXPECT_FALSE (editor->slotCopies.slotDirtyCopy (0));

    // A change right after the switch, inside its window, does not mark the slot on the display.
    processor->clearDirtySuppression();
    setValue (ParameterIds::tubeMix, 10.0f);
    pumpMessages();
    EXPECT_FALSE (editor->slotCopies.slotDirtyCopy (0));
}

TEST_F (KeyboardShortcuts, WithShortcutsOffOnlyGActs)
{
    processor->setShortcutsEnabled (false);
    const auto start = snapshot();

    // Each shortcut key must return false, leaving it to the host, and must leave every snapshot
    // field unchanged.
    for (const auto& key : { letter ('i'), letter ('a'), letter ('b'), letter ('c'), letter ('m'), letter ('p'),
                             shiftArrow (juce::KeyPress::rightKey), shiftArrow (juce::KeyPress::leftKey) })
    {
        EXPECT_FALSE (press (key)) << key.getTextDescription();
        EXPECT_TRUE (snapshot() == start) << key.getTextDescription();
    }

    // G still acts with shortcuts off, opening and shutting the tuning panel, and it keeps working
    // once they are on again.
    EXPECT_TRUE (press (letter ('g')));
    EXPECT_TRUE (editor->tuningPanelOpen);
    EXPECT_TRUE (press (letter ('G')));
    EXPECT_FALSE (editor->tuningPanelOpen);

    processor->setShortcutsEnabled (true);
    EXPECT_TRUE (press (letter ('g')));
    EXPECT_TRUE (editor->tuningPanelOpen);
}

TEST_F (KeyboardShortcuts, OtherKeysAreLeftToTheHost)
{
    // Keys with no shortcut return false; commandForShortcut gives 0 for 'q', the value that means
    // no command.
    for (const auto& key : { letter ('x'), letter ('1'), juce::KeyPress (juce::KeyPress::spaceKey), juce::KeyPress (juce::KeyPress::returnKey) })
        EXPECT_FALSE (press (key)) << key.getTextDescription();

    EXPECT_EQ (QelAudioProcessorEditor::commandForShortcut (letter ('q')), 0);
}

TEST_F (KeyboardShortcuts, NoKeyActsWhileATextFieldHasTheFocus)
{
    // Keyboard focus needs a display, so without DISPLAY the test is skipped instead of failing.
    if (std::getenv ("DISPLAY") == nullptr)
        GTEST_SKIP() << "needs a display for keyboard focus (CI runs the tests under xvfb-run)";

    showInWindow();

    const auto start = snapshot();

    // Typing a preset name into the save dialog.
    editor->showSavePresetDialog();
    auto* content = openDialog<VelquinDialog::PresetNameContent>();
    ASSERT_NE (content, nullptr);

    // Some displays never give the window focus; skipping keeps the keys from being reported as
    // wrongly blocked.
    if (! content->textField.hasKeyboardFocus (true))
        GTEST_SKIP() << "the display gives the test window no keyboard focus";

    // While the name field has focus, every key here returns false, G included, though G acts even
    // with shortcuts off.
    for (const auto& key : { letter ('a'), letter ('b'), letter ('c'), letter ('g'), letter ('p'), shiftArrow (juce::KeyPress::rightKey) })
        EXPECT_FALSE (press (key)) << key.getTextDescription();

    EXPECT_TRUE (snapshot() == start);
    // Cancel with an empty name, so the dialog is gone before the knob's field is tried.
    answerName ({}, false);

    // Typing a value into a knob's inline field.
    editor->tubeMixKnob.mouseDoubleClick (leftButtonEventOn (editor->tubeMixKnob));
    pumpMessages();
    ASSERT_TRUE (QelAudioProcessorEditor::isTextEditorFocused());

    for (const auto& key : { letter ('a'), letter ('b'), letter ('c'), letter ('g') })
        EXPECT_FALSE (press (key)) << key.getTextDescription();

    EXPECT_TRUE (snapshot() == start);
    editor->tubeMixKnob.closeInlineEditor();

    // With the field gone, the keys act again.
    EXPECT_TRUE (press (letter ('g')));
    editor->removeFromDesktop();
}

TEST_F (KeyboardShortcuts, AKeyAfterTheEditorIsGoneReachesNothing)
{
    // The listener is built over the editor alone; once closeEditor has destroyed the editor, a
    // key returns false and reaches nothing.
    InfoKeyListener listener (*editor);
    closeEditor();
    EXPECT_FALSE (listener.keyPressed (letter ('a'), nullptr));
}
