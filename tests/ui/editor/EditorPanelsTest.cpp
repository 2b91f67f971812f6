// The side panels, their buttons and knobs, the stacking of panels, overlays and dialogs, the
// click flashes and the dialog bookkeeping.
#include "EditorTestSupport.h"

#include "ui/toolkit/EmbeddedDialog.h"

namespace
{
    // Builds on EditorFixture, which supplies the editor, processor, closeEditor, openEditor,
    // parameter and hoverColourOf used by every test below.
    class EditorPanels : public qel::test::EditorFixture
    {
    protected:
        // Fires the button's click programmatically, without mouse events, and then pumps the
        // message loop so that any asynchronous updates the click posts have arrived before the
        // test checks the result.
        void click (juce::Button& button)
        {
            button.triggerClick();
            qel::test::pumpMessages();
        }

        /** Closing the info panel leaves a 220 ms delayed call behind; a process that ends before
            it runs would leave JUCE's timer for it unfreed, which LeakSanitizer reports. */
        static void letTheClickAwayLayerGo() { qel::test::pumpMessagesFor (300); }

        // The child's position in the editor's z-order. A higher index is painted above and is hit
        // first. The value is -1 when c is not a direct child of the editor, as with the flash
        // once it moves into the advanced panel.
        int stackIndex (juce::Component& c) const { return editor->getIndexOfChildComponent (&c); }

        /** Opens an empty embedded dialog over the editor; the returned function decides it. */
        std::function<void (int)> openDialog()
        {
            // Set by the open callback below, which moves the dialog's finish function out so a
            // test can decide the dialog later. If that callback never ran, the returned function
            // would be empty, and calling it would throw std::bad_function_call.
            std::function<void (int)> finishIt;
            VelquinDialog::showEmbeddedDialog<VelquinDialog::VelquinModalContent> (
                editor.get(),
                []
                {
                    auto* content = new VelquinDialog::VelquinModalContent();
                    content->setSize (200, 100);
                    return content;
                },
                [&finishIt] (auto*, juce::Component*, std::function<void (int)> finish)
                { finishIt = std::move (finish); },
                [] (auto*, int) {});
            return finishIt;
        }

        /** Counts the change gestures a host would see for one parameter. */
        struct GestureCounter : juce::AudioProcessorParameter::Listener
        {
            void parameterValueChanged (int, float) override {}
            // Each begin increments begun and each end increments ended, so a balanced run of
            // gestures leaves the two counts equal.
            void parameterGestureChanged (int, bool starting) override { starting ? ++begun : ++ended; }
            int begun = 0, ended = 0;
        };
    };
} // namespace

TEST_F (EditorPanels, TuningKnobsWriteTheTuningValuesWithinTheirRanges)
{
    struct Case
    {
        InteractiveSlider* knob;
        double typed;
        // Reads the tuning atomic at check time, so the comparison sees whatever the knob's
        // callback has just written.
        std::function<float()> stored;
        float expected;
    };

    // The expected values show the clamping and rounding. The V3 amount is held within 0 to 5 in
    // 0.01 steps: 7 gives 5, -1 gives 0 and 2.37 stays. The trafo drive is held within 50 to 150
    // in whole steps: 200 gives 150, 10 gives 50 and 123.4 gives 123.
    const Case cases[] {
        { &editor->v3AmountKnob, 7.0, [this]
          { return processor->getTuning().v3Amount.load(); },
          5.0f },
        { &editor->v3AmountKnob, -1.0, [this]
          { return processor->getTuning().v3Amount.load(); },
          0.0f },
        { &editor->v3AmountKnob, 2.37, [this]
          { return processor->getTuning().v3Amount.load(); },
          2.37f },
        { &editor->trafoDriveKnob, 200.0, [this]
          { return processor->getTuning().trafoDrivePercent.load(); },
          150.0f },
        { &editor->trafoDriveKnob, 10.0, [this]
          { return processor->getTuning().trafoDrivePercent.load(); },
          50.0f },
        { &editor->trafoDriveKnob, 123.4, [this]
          { return processor->getTuning().trafoDrivePercent.load(); },
          123.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // With sendNotificationSync, the knob's change callback runs inside setValue, so the
        // stored tuning value can be checked at once without pumping messages.
        c.knob->setValue (c.typed, juce::sendNotificationSync);
        // The tolerance allows for the float copy of a double such as 2.37 not being exactly equal
        // to the float literal.
        EXPECT_NEAR (c.stored(), c.expected, 1.0e-5f);
    }

    // Alt-double-click returns the V3 amount to 1.
    EXPECT_TRUE (editor->v3AmountKnob.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (editor->v3AmountKnob.getDoubleClickReturnValue(), 1.0);
    // These intervals account for the rounding seen in the cases: 2.37 survives on the V3 knob,
    // and 123.4 becomes 123 on the drive knob.
    EXPECT_DOUBLE_EQ (editor->v3AmountKnob.getInterval(), 0.01);
    EXPECT_DOUBLE_EQ (editor->trafoDriveKnob.getInterval(), 1.0);
}

TEST_F (EditorPanels, OpeningTheEditorResetsTheTrafoDriveOnly)
{
    // Three tuning values are moved off their defaults before reopening. Only the drive should
    // come back to 100; the V3 amount and switch must survive.
    processor->getTuning().trafoDrivePercent = 130.0f;
    processor->getTuning().v3Amount = 3.0f;
    processor->getTuning().v3Enabled = true;

    closeEditor();
    openEditor();

    EXPECT_FLOAT_EQ (processor->getTuning().trafoDrivePercent.load(), 100.0f);
    // The reset has to reach the knob as well as the processor. The V3 button caption follows
    // v3Enabled, which was kept.
    EXPECT_DOUBLE_EQ (editor->trafoDriveKnob.getValue(), 100.0);
    EXPECT_FLOAT_EQ (processor->getTuning().v3Amount.load(), 3.0f);
    EXPECT_DOUBLE_EQ (editor->v3AmountKnob.getValue(), 3.0);
    EXPECT_EQ (editor->v3Button.getButtonText(), "V3 ON");
}

TEST_F (EditorPanels, TuningButtonsFlipTheProcessorSwitches)
{
    // The first clicks show the starting states: V3 off, becoming "V3 ON", and TANH27 on, becoming
    // the plain "TANH27" caption.
    click (editor->v3Button);
    EXPECT_TRUE (processor->getTuning().v3Enabled.load());
    EXPECT_EQ (editor->v3Button.getButtonText(), "V3 ON");

    click (editor->tanh27Button);
    EXPECT_FALSE (processor->getTuning().tanh27Enabled.load());
    EXPECT_EQ (editor->tanh27Button.getButtonText(), "TANH27");

    // A second click on each button returns both switches to their starting states, with the
    // matching captions.
    click (editor->v3Button);
    click (editor->tanh27Button);
    EXPECT_FALSE (processor->getTuning().v3Enabled.load());
    EXPECT_TRUE (processor->getTuning().tanh27Enabled.load());
    EXPECT_EQ (editor->v3Button.getButtonText(), "V3 OFF");
    EXPECT_EQ (editor->tanh27Button.getButtonText(), "TANH27 ON");
}

TEST_F (EditorPanels, ClipModeStepsThroughItsThreeModesOneGestureEach)
{
    auto& clipMode = parameter (ParameterIds::clipMode);
    GestureCounter gestures;
    // The listener is attached before the clicks so every begin and end sent toward the host is
    // counted. It is removed at the end because gestures lives on the stack.
    clipMode.addListener (&gestures);

    const auto start = clipMode.getValue();
    // These are the captions in the order the three clicks produce them. After the third step the
    // mode is back where it started.
    const char* captions[] { "AGGRO", "OFF", "SAFE" };

    for (auto* caption : captions)
    {
        click (editor->clipModeButton);
        EXPECT_EQ (editor->clipModeButton.getButtonText(), caption);
    }

    // Three steps wrap around to the start value, and each click produced exactly one begin and
    // one end gesture.
    EXPECT_FLOAT_EQ (clipMode.getValue(), start);
    EXPECT_EQ (gestures.begun, 3);
    EXPECT_EQ (gestures.ended, 3);
    clipMode.removeListener (&gestures);
}

TEST_F (EditorPanels, ParameterSwitchesReachTheirParametersThroughTheirAttachments)
{
    // Each switch flips its attached parameter: trafo from on to below 0.5, tone to post above
    // 0.5, and bypass to on, which also shows the veil.
    click (editor->trafoButton);
    EXPECT_LT (parameter (ParameterIds::trafoOn).getValue(), 0.5f);
    // This off-state hover colour is the same value the shortcuts button shows when it is switched
    // off below.
    EXPECT_EQ (hoverColourOf (editor->trafoButton), 0xff4c4c4cu);

    click (editor->toneButton);
    EXPECT_GT (parameter (ParameterIds::tonePost).getValue(), 0.5f);
    EXPECT_EQ (editor->toneButton.getButtonText(), "TONE: POST");

    click (editor->bypassButton);
    EXPECT_GT (parameter (ParameterIds::bypassOn).getValue(), 0.5f);
    EXPECT_TRUE (editor->bypassOverlay.isVisible());
}

TEST_F (EditorPanels, ShortcutsButtonSwitchesTheShortcutsAndLightsUp)
{
    // The first click turns the shortcuts off, so they start enabled, and the button's toggle
    // state follows the processor.
    click (editor->shortcutsButton);
    EXPECT_FALSE (processor->areShortcutsEnabled());
    EXPECT_FALSE (editor->shortcutsButton.getToggleState());
    EXPECT_EQ (hoverColourOf (editor->shortcutsButton), 0xff4c4c4cu);

    click (editor->shortcutsButton);
    EXPECT_TRUE (processor->areShortcutsEnabled());
    // Switched back on, the button shows a hover colour different from its off-state one.
    EXPECT_EQ (hoverColourOf (editor->shortcutsButton), 0xffdc91c2u);
}

TEST_F (EditorPanels, LogoOpensTheInfoPanelAndAClickElsewhereClosesIt)
{
    click (editor->infoPanelToggle);
    EXPECT_TRUE (editor->infoPanel.isVisible());
    EXPECT_TRUE (editor->infoPanelClickAway.isVisible());

    // The click-away layer covers everything but lies right below the panel.
    EXPECT_EQ (stackIndex (editor->infoPanel), editor->getNumChildComponents() - 1);
    // The click-away layer sits directly below the info panel, so it catches presses everywhere
    // except on the panel itself.
    EXPECT_EQ (stackIndex (editor->infoPanelClickAway), stackIndex (editor->infoPanel) - 1);
    EXPECT_EQ (editor->getComponentAt (112, 208), &editor->infoPanel); // the tube knob is behind the panel
    EXPECT_EQ (editor->getComponentAt (400, 200), &editor->infoPanelClickAway);

    // A click on a panel button keeps the panel open.
    click (editor->shortcutsButton);
    // triggerClick bypasses the layer's mouse handling, so this checks only that the button's own
    // action leaves the panel open.
    EXPECT_TRUE (editor->infoPanel.isVisible());

    const auto tubeBefore = editor->tubeMixKnob.getValue();
    // Called directly, as a real press on the layer would call it. The press closes the panel but
    // must not reach the tube knob behind it, whose value stays unchanged.
    editor->infoPanelClickAway.onMouseDown();
    EXPECT_FALSE (editor->infoPanel.isVisible());
    EXPECT_DOUBLE_EQ (editor->tubeMixKnob.getValue(), tubeBefore);

    // The layer lingers for a second click, which then does nothing.
    EXPECT_TRUE (editor->infoPanelClickAway.isVisible());
    // The layer is still visible after the first press and takes a second one, which changes
    // nothing.
    editor->infoPanelClickAway.onMouseDown();
    EXPECT_FALSE (editor->infoPanel.isVisible());

    // About 220 ms of delay are covered by the 300 ms pump, after which the layer has hidden
    // itself.
    letTheClickAwayLayerGo();
    EXPECT_FALSE (editor->infoPanelClickAway.isVisible());
}

TEST_F (EditorPanels, ClickAwayDoesNotCloseTheInfoPanelWhileADialogIsOpen)
{
    click (editor->infoPanelToggle);
    auto finish = openDialog();
    // While the tracker counts an open dialog, a press on the click-away layer leaves the info
    // panel open.
    ASSERT_EQ (editor->dialogTracker.openDialogCount(), 1);

    editor->infoPanelClickAway.onMouseDown();
    EXPECT_TRUE (editor->infoPanel.isVisible());

    // Deciding the dialog and pumping lets the close reach the tracker. Once the count is 0, the
    // layer closes the panel again.
    finish (0);
    qel::test::pumpMessages();
    EXPECT_EQ (editor->dialogTracker.openDialogCount(), 0);

    editor->infoPanelClickAway.onMouseDown();
    EXPECT_FALSE (editor->infoPanel.isVisible());

    letTheClickAwayLayerGo();
    EXPECT_FALSE (editor->infoPanelClickAway.isVisible());
}

TEST_F (EditorPanels, PlusOpensAndClosesTheAdvancedPanel)
{
    click (editor->advancedPanelButton);
    EXPECT_TRUE (editor->advancedPanel.isVisible());
    EXPECT_EQ (editor->advancedPanelButton.getButtonText(), "-");
    // Opening the advanced panel sets the button caption to "-", and closing it restores "+".
    EXPECT_FLOAT_EQ (editor->advancedPanel.getAlpha(), 1.0f); // the first opening shows it at once

    click (editor->advancedPanelButton);
    EXPECT_FALSE (editor->advancedPanel.isVisible());
    EXPECT_EQ (editor->advancedPanelButton.getButtonText(), "+");
}

TEST_F (EditorPanels, TuningPanelCoversTheAdvancedPanelWithoutFading)
{
    click (editor->advancedPanelButton);
    editor->toggleTuningPanel();

    EXPECT_TRUE (editor->tuningPanelOpen);
    EXPECT_TRUE (editor->tuningPanel.isVisible());
    // The tuning panel takes the advanced panel's bounds and sits above it, so a point inside both
    // hits the tuning panel. The plus button keeps showing "-".
    EXPECT_EQ (editor->tuningPanel.getBounds(), editor->advancedPanel.getBounds());
    EXPECT_GT (stackIndex (editor->tuningPanel), stackIndex (editor->advancedPanel));
    EXPECT_EQ (editor->getComponentAt (534, 192), &editor->tuningPanel);
    EXPECT_EQ (editor->advancedPanelButton.getButtonText(), "-");

    // Closing the tuning panel uncovers the advanced panel, which stayed visible beneath it the
    // whole time.
    editor->toggleTuningPanel();
    EXPECT_FALSE (editor->tuningPanel.isVisible());
    EXPECT_TRUE (editor->advancedPanel.isVisible());
    EXPECT_EQ (editor->getComponentAt (534, 192), &editor->advancedPanel);
}

TEST_F (EditorPanels, OverlayOrderPutsDialogInfoPanelsAndVeilInTheirPlaces)
{
    // Every layer is raised at once: the veil through bypass, the advanced and tuning panels, the
    // info panel with its click-away layer, and a dialog.
    parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    click (editor->advancedPanelButton);
    editor->toggleTuningPanel();
    click (editor->infoPanelToggle);
    auto finish = openDialog();
    ASSERT_NE (editor->dialogTracker.dialogHost(), nullptr);

    auto* host = editor->dialogTracker.dialogHost();
    // Expected order from the top: the dialog host, the info panel, the click-away layer, then the
    // tuning panel, the advanced panel and the veil. The veil stays above the level meter and the
    // bypass button.
    const auto top = editor->getNumChildComponents() - 1;

    EXPECT_EQ (editor->getIndexOfChildComponent (host), top);
    EXPECT_EQ (stackIndex (editor->infoPanel), top - 1);
    EXPECT_EQ (stackIndex (editor->infoPanelClickAway), top - 2);
    EXPECT_LT (stackIndex (editor->tuningPanel), stackIndex (editor->infoPanelClickAway));
    EXPECT_LT (stackIndex (editor->advancedPanel), stackIndex (editor->tuningPanel));
    EXPECT_LT (stackIndex (editor->bypassOverlay), stackIndex (editor->advancedPanel));
    EXPECT_GT (stackIndex (editor->bypassOverlay), stackIndex (editor->levelMeter));
    EXPECT_GT (stackIndex (editor->bypassOverlay), stackIndex (editor->bypassButton));
    EXPECT_EQ (host->getBounds(), editor->getLocalBounds());

    // Re-stacking after a change keeps the dialog on top.
    editor->updateOverlayOrder();
    // Both re-stacking paths run, and neither may lift anything above the dialog host.
    editor->resized();
    EXPECT_EQ (editor->getIndexOfChildComponent (host), editor->getNumChildComponents() - 1);

    // The dialog is decided so that none outlives the test's editor.
    finish (0);
    qel::test::pumpMessages();
}

TEST_F (EditorPanels, ClickFlashJoinsTheClickedButtonAndStaysBelowAnOpenDialog)
{
    // A, the live slot already: the click changes no parameter, so no panel toggle flashes after
    // it, as a preset load that flips TRAFO or TONE would (their attachments report a click).
    click (editor->slotAButton);
    // A single overlay is reused for each flash, taking the clicked button's parent and bounds.
    auto& flash = editor->clickFlash.getOverlay();
    EXPECT_EQ (flash.getParentComponent(), editor.get());
    EXPECT_EQ (flash.getBounds(), editor->slotAButton.getBounds());
    EXPECT_TRUE (flash.isVisible());
    // Values read back after a slot A click: peak 0.4 as passed, 60 ms in, 260 ms out, one repeat,
    // and only the top-left corner rounded.
    EXPECT_FLOAT_EQ (flash.peakAlpha, 0.4f);
    EXPECT_EQ (flash.fadeInMs, 60);
    EXPECT_EQ (flash.fadeOutMs, 260);
    EXPECT_EQ (flash.repeats, 1);
    EXPECT_TRUE (flash.roundTopLeft);
    EXPECT_FALSE (flash.roundTopRight);

    // A panel button's flash moves into the panel.
    click (editor->advancedPanelButton);
    click (editor->clipModeButton);
    // The clip mode button lives in the advanced panel, so the flash is re-parented there. An
    // index of -1 confirms it is no longer a direct child of the editor.
    EXPECT_EQ (flash.getParentComponent(), &editor->advancedPanel);
    EXPECT_EQ (flash.getBounds(), editor->clipModeButton.getBounds());
    EXPECT_EQ (editor->getIndexOfChildComponent (&flash), -1);

    // The preset display does not flash on a click.
    flash.setVisible (false);
    click (editor->presetDisplay);
    EXPECT_FALSE (flash.isVisible());

    auto finish = openDialog();
    editor->clickFlash.flashButton (&editor->bypassButton, 0.4f);
    // With a dialog open, the flash returns to the editor but stays below the dialog host.
    EXPECT_EQ (flash.getParentComponent(), editor.get());
    EXPECT_LT (stackIndex (flash), editor->getIndexOfChildComponent (editor->dialogTracker.dialogHost()));

    editor->flashSlotButton (1);
    EXPECT_EQ (flash.getBounds(), editor->slotBButton.getBounds());
    // A slot flash called through flashSlotButton repeats twice, where the slot A click above
    // repeated once.
    EXPECT_EQ (flash.repeats, 2);

    editor->flashPresetLoad();
    // The preset-load flash is a separate overlay over the preset display, and it too stays under
    // the dialog.
    EXPECT_EQ (editor->presetLoadFlash.getBounds(), editor->presetDisplay.getBounds());
    EXPECT_TRUE (editor->presetLoadFlash.isVisible());
    EXPECT_LT (stackIndex (editor->presetLoadFlash), editor->getIndexOfChildComponent (editor->dialogTracker.dialogHost()));

    finish (0);
    qel::test::pumpMessages();
}

TEST_F (EditorPanels, DialogCountNeverGoesBelowZero)
{
    auto finishFirst = openDialog();
    auto finishSecond = openDialog();
    EXPECT_EQ (editor->dialogTracker.openDialogCount(), 2);

    // Finishing the first dialog lowers the count at once, without a pump. The host stays non-null
    // because the second dialog is still open.
    finishFirst (1);
    EXPECT_EQ (editor->dialogTracker.openDialogCount(), 1);
    EXPECT_NE (editor->dialogTracker.dialogHost(), nullptr); // the second is still the one in front

    finishSecond (0);
    qel::test::pumpMessages();
    EXPECT_EQ (editor->dialogTracker.openDialogCount(), 0);
    EXPECT_EQ (editor->dialogTracker.dialogHost(), nullptr);

    // Closing with the count already at 0 leaves it at 0 rather than going negative.
    editor->dialogClosed (nullptr);
    EXPECT_EQ (editor->dialogTracker.openDialogCount(), 0);

    // A host that is already gone is only counted.
    editor->dialogOpened (nullptr);
    EXPECT_EQ (editor->dialogTracker.openDialogCount(), 1);
    editor->dialogClosed (nullptr);
    EXPECT_EQ (editor->dialogTracker.openDialogCount(), 0);
}

TEST_F (EditorPanels, ReopeningLeavesTheSlotDataAndStartsWithEverythingClosed)
{
    // All three panels are opened before the editor is closed, so the reopened editor must prove
    // it starts with each one shut.
    click (editor->advancedPanelButton);
    click (editor->infoPanelToggle);
    editor->toggleTuningPanel();

    // The slot data is captured before reopening and compared afterwards; the editor's teardown
    // and construction must leave it untouched.
    const auto idA = processor->getSlotPresetPath (0);
    const auto idB = processor->getSlotPresetPath (1);
    const auto baselineA = processor->getSlotBaseline (0);

    closeEditor();
    openEditor();

    EXPECT_EQ (processor->getSlotPresetPath (0), idA);
    EXPECT_EQ (processor->getSlotPresetPath (1), idB);
    EXPECT_EQ (processor->getSlotBaseline (0), baselineA);
    EXPECT_TRUE (processor->getSlots().getSlotStatus (0).hasBaseline);
    EXPECT_TRUE (processor->getSlots().getSlotStatus (1).hasBaseline);

    // After reopening, every panel and the click-away layer are hidden, and the plus button is
    // back at "+".
    for (auto* c : std::initializer_list<juce::Component*> { &editor->advancedPanel, &editor->infoPanel, &editor->tuningPanel,
                                                             &editor->infoPanelClickAway })
        EXPECT_FALSE (c->isVisible());

    EXPECT_EQ (editor->advancedPanelButton.getButtonText(), "+");
}

TEST_F (EditorPanels, EmptySlotPresetIdsAreFilledWithTheDefaultAndWrittenBack)
{
    // The editor is closed before the id is cleared, so the new editor sees the empty id during
    // its construction.
    closeEditor();
    processor->setSlotPresetPath (1, {});
    openEditor();

    // The editor's copy and the processor's slot both end up holding the default id.
    EXPECT_EQ (editor->slotCopies.slotPresetIdCopy (1), "Factory/Default");
    EXPECT_EQ (processor->getSlotPresetPath (1), "Factory/Default");
}

TEST (EditorWebLinks, AreFixedHttpsAddressesOnAnExampleDomain)
{
    // Each link must use https, contain no quote, dollar, backtick, backslash, whitespace or
    // angle-bracket characters, and have a domain equal to the expected one or a subdomain of it.
    for (const juce::String url : { EditorConstants::manualsPageUrl, EditorConstants::homePageUrl })
    {
        SCOPED_TRACE (url);
        EXPECT_TRUE (url.startsWith ("https://"));
        EXPECT_FALSE (url.containsAnyOf ("\"$`\\"));
        EXPECT_FALSE (url.containsAnyOf (" \t\r\n'<>"));

        const juce::URL parsed (url);
        EXPECT_EQ (parsed.getScheme(), "https");
        const auto domain = parsed.getDomain();
        EXPECT_TRUE (domain == "example.com" || domain.endsWith (".example.com")) << domain;
    }

    // The manuals page and the home page must be two distinct addresses.
    EXPECT_NE (juce::String (EditorConstants::manualsPageUrl), juce::String (EditorConstants::homePageUrl));
}
