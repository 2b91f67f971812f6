// The editor following the processor: parameter changes made on other threads reach the buttons,
// captions, preset name and bypass veil on the message thread.
#include "EditorTestSupport.h"

namespace
{
    // Each test gets a new processor with its editor open, from EditorFixture, so every test below
    // starts from the default state with the preset display reading " Default ".
    class EditorRefresh : public qel::test::EditorFixture
    {
    protected:
        // The expected strings show the display's padding: the name sits between two spaces, and a
        // dirty live slot adds "* " before the closing space, so "My Preset" when dirty reads " My
        // Preset * ".
        juce::String display() const { return editor->presetDisplay.getButtonText(); }
    };
} // namespace

TEST_F (EditorRefresh, AutomationFromAnotherThreadUpdatesTheSwitchesOnTheMessageThread)
{
    // One automation step: the parameter, the normalised value set on another thread, and the
    // checks run on the editor once the message queue has been pumped.
    struct Case
    {
        const char* parameterID;
        float value;
        std::function<void (QelAudioProcessorEditor&)> check;
    };

    // The cases run in order on one editor, so each check sees the state the previous case left.
    // For example, the bypass-off case fades out the veil that the bypass-on case just showed.
    const Case cases[] {
        { ParameterIds::clipMode, 1.0f, [] (auto& e)
          {
              EXPECT_EQ (e.clipModeButton.getButtonText(), "AGGRO");
              EXPECT_EQ (hoverColourOf (e.clipModeButton), 0xfff49c87u);
          } },
        { ParameterIds::clipMode, 0.0f, [] (auto& e)
          {
              EXPECT_EQ (e.clipModeButton.getButtonText(), "OFF");
              EXPECT_EQ (hoverColourOf (e.clipModeButton), 0xff4c4c4cu);
          } },
        { ParameterIds::clipMode, 0.5f, [] (auto& e)
          {
              EXPECT_EQ (e.clipModeButton.getButtonText(), "SAFE");
              EXPECT_EQ (hoverColourOf (e.clipModeButton), 0xfff07b5fu);
          } },
        { ParameterIds::trafoOn, 0.0f, [] (auto& e)
          {
              EXPECT_FALSE (e.trafoButton.getToggleState());
              EXPECT_EQ (e.trafoButton.getButtonText(), "TRAFO");
              EXPECT_EQ (hoverColourOf (e.trafoButton), 0xff4c4c4cu);
          } },
        { ParameterIds::trafoOn, 1.0f, [] (auto& e)
          {
              EXPECT_TRUE (e.trafoButton.getToggleState());
              EXPECT_EQ (hoverColourOf (e.trafoButton), 0xfff07b5fu);
          } },
        { ParameterIds::tonePost, 1.0f, [] (auto& e)
          {
              EXPECT_TRUE (e.toneButton.getToggleState());
              EXPECT_EQ (e.toneButton.getButtonText(), "TONE: POST");
              EXPECT_EQ (hoverColourOf (e.toneButton), 0xfff07b5fu);
          } },
        { ParameterIds::tonePost, 0.0f, [] (auto& e)
          {
              EXPECT_EQ (e.toneButton.getButtonText(), "TONE: PRE");
              EXPECT_EQ (hoverColourOf (e.toneButton), 0xff4c4c4cu);
          } },
        { ParameterIds::bypassOn, 1.0f, [] (auto& e)
          {
              EXPECT_TRUE (e.bypassButton.getToggleState());
              EXPECT_TRUE (e.bypassOverlay.isVisible());
              // finishFade ticks the overlay's timer until it stops, so the alpha is read at the
              // end of the fade. The tolerance is one step in 255.
              finishFade (e.bypassOverlay);
              EXPECT_NEAR (e.bypassOverlay.getAlpha(), 0.8f, 1.0f / 255.0f);
          } },
        { ParameterIds::bypassOn, 0.0f, [] (auto& e)
          {
              EXPECT_FALSE (e.bypassButton.getToggleState());
              finishFade (e.bypassOverlay);
              // Visibility is checked only after the fade-out, because the veil stays visible
              // while it fades.
              EXPECT_FALSE (e.bypassOverlay.isVisible());
          } },
    };

    for (const auto& c : cases)
    {
        // Labels any failure with its case, such as "clipMode = 0.5".
        SCOPED_TRACE (juce::String (c.parameterID) + " = " + juce::String (c.value));
        // The thread is joined before this returns, so the value is already set. The widgets
        // change only when the pump runs the editor's message-thread update.
        automateFromAnotherThread (c.parameterID, c.value);
        qel::test::pumpMessages();
        c.check (*editor);
    }
}

TEST_F (EditorRefresh, AutomatedKnobsFollowTheirParameters)
{
    // Each automated parameter with the knob that must follow it.
    const std::pair<const char*, InteractiveSlider*> knobs[] {
        { ParameterIds::tubeMix, &editor->tubeMixKnob },
        { ParameterIds::tapeMix, &editor->tapeMixKnob },
        { ParameterIds::inputGain, &editor->inputGainKnob },
        { ParameterIds::toneTilt, &editor->toneTiltKnob },
        { ParameterIds::outputGain, &editor->outputGainKnob },
        { ParameterIds::outLowCutFreq, &editor->lowCutKnob },
        { ParameterIds::globalMix, &editor->globalMixKnob },
        { ParameterIds::outHighCutFreq, &editor->highCutKnob },
    };

    for (const auto& [id, knob] : knobs)
    {
        SCOPED_TRACE (id);
        // convertFrom0to1 turns the normalised value into the parameter's real value. Comparing
        // both as proportions of the slider's length lets one 1e-3 tolerance serve every knob,
        // whatever its range or skew.
        automateFromAnotherThread (id, 0.25f);
        qel::test::pumpMessages();
        auto& p = parameter (id);
        EXPECT_NEAR (knob->valueToProportionOfLength (knob->getValue()),
                     knob->valueToProportionOfLength (p.convertFrom0to1 (p.getValue())), 1.0e-3);
    }
}

TEST_F (EditorRefresh, AutomationMarksThePresetDirtyAndMovingBackClearsIt)
{
    // Slot 0 needs a baseline, or its copy is never marked dirty (see the test on tracked
    // parameters).
    ASSERT_TRUE (editor->slotCopies.slotHasBaselineCopy (0));
    EXPECT_EQ (display(), " Default ");

    auto& tube = parameter (ParameterIds::tubeMix);
    // getValue is normalised, so the change moves tubeMix by 0.3 of its range. Moving back to the
    // exact original value must clear the star: dirtiness is judged against the baseline, not set
    // once by any change.
    const auto original = tube.getValue();

    automateFromAnotherThread (ParameterIds::tubeMix, original + 0.3f);
    qel::test::pumpMessages();
    EXPECT_EQ (display(), " Default * ");

    automateFromAnotherThread (ParameterIds::tubeMix, original);
    qel::test::pumpMessages();
    EXPECT_EQ (display(), " Default ");
}

TEST_F (EditorRefresh, NoDirtyFlagIsCopiedWhileSuppressed)
{
    // Opens a suppression window far longer than the request of 1 below.
    editor->slotCopies.suppressDirtyDisplay (60000);
    // The processor's flag is set directly, so the parameterChanged call below is the only thing
    // that could copy it into the editor.
    setProcessorDirtyFlag (0, true, slotFlags (0));
    // Called on the message thread, where the test runs, rather than through a parameter.
    editor->parameterChanged (ParameterIds::tubeMix, 0.9f);
    qel::test::pumpMessages();

    EXPECT_FALSE (editor->slotCopies.slotDirtyCopy (0));
    EXPECT_EQ (display(), " Default ");

    // A shorter window never shortens a running one.
    const auto deadline = editor->slotCopies.dirtyDisplaySuppressedUntil();
    editor->slotCopies.suppressDirtyDisplay (1);
    EXPECT_EQ (editor->slotCopies.dirtyDisplaySuppressedUntil(), deadline);
    // After the shorter request the editor is still suppressed, with the deadline of the longer
    // window.
    EXPECT_TRUE (editor->slotCopies.isDirtyDisplaySuppressed());
}

TEST_F (EditorRefresh, DirtyFlagsAreCopiedOnlyForTrackedParametersOfASlotWithABaseline)
{
    const auto kept = slotFlags (0);
    setProcessorDirtyFlag (0, true, kept);

    // An ID the editor does not track copies nothing.
    editor->parameterChanged ("notAParameter", 1.0f);
    EXPECT_FALSE (editor->slotCopies.slotDirtyCopy (0));

    editor->parameterChanged (ParameterIds::bypassOn, 0.0f); // bypass never touches the dirty flags
    EXPECT_FALSE (editor->slotCopies.slotDirtyCopy (0));

    // A slot whose copy has no baseline keeps its copy clean.
    processor->getSlots().restoreSlotFlags (0, false, false, kept.baseline);
    // adoptSlotFlags copies the processor's slot flags into the editor's copies; here they carry
    // no baseline, which the restoreSlotFlags call has just cleared.
    editor->slotCopies.adoptSlotFlags (0);
    setProcessorDirtyFlag (0, true, kept);
    editor->parameterChanged (ParameterIds::toneTilt, 0.1f);
    EXPECT_FALSE (editor->slotCopies.slotDirtyCopy (0));

    // The flag is cleared before adopting, so the copy takes the baseline but not the dirty state.
    // The dirty flag set next can then reach it only through parameterChanged.
    setProcessorDirtyFlag (0, false, kept);
    editor->slotCopies.adoptSlotFlags (0);
    ASSERT_TRUE (editor->slotCopies.slotHasBaselineCopy (0));
    setProcessorDirtyFlag (0, true, kept);
    editor->parameterChanged (ParameterIds::toneTilt, 0.1f);
    EXPECT_TRUE (editor->slotCopies.slotDirtyCopy (0));
    // parameterChanged only raises displayNeedsRefresh; the text changes once the pump runs the
    // refresh.
    EXPECT_TRUE (editor->displayNeedsRefresh.load());

    qel::test::pumpMessages();
    EXPECT_EQ (display(), " Default * ");
    // Leaves slot 0 clean again.
    setProcessorDirtyFlag (0, false, kept);
}

TEST_F (EditorRefresh, PresetDisplayShowsTheNamePartOfTheLiveId)
{
    struct Case
    {
        const char* id;
        bool dirty;
        const char* shown;
    };

    // Only the text after the last slash is shown, and only when the slash has text on both sides:
    // "/Leading" and "Trailing/" are shown whole.
    const Case cases[] {
        { "Factory/Default", false, " Default " },
        { "User/My Preset", true, " My Preset * " },
        { "Default", false, " Default " },
        { "User/Deep/Nested Name", false, " Nested Name " },
        { "/Leading", false, " /Leading " },
        { "Trailing/", false, " Trailing/ " },
    };

    const auto kept = slotFlags (0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        editor->slotCopies.setSlotPresetIdCopy (0, c.id);
        setProcessorDirtyFlag (0, c.dirty, kept);
        // Adopted after the dirty flag is set, so the copy carries c.dirty into the refresh.
        editor->slotCopies.adoptSlotFlags (0);
        editor->refreshPresetDisplay();
        EXPECT_EQ (display(), c.shown);
    }

    // An empty id shows the catalogue's default, which the editor's copy keeps afterwards.
    setProcessorDirtyFlag (0, false, kept);
    editor->slotCopies.adoptSlotFlags (0);
    // An empty id, with the copy clean.
    editor->slotCopies.setSlotPresetIdCopy (0, {});
    editor->refreshPresetDisplay();
    EXPECT_EQ (display(), " Default ");
    // The empty copy has been replaced by the catalogue's default id.
    EXPECT_EQ (editor->slotCopies.slotPresetIdCopy (0), "Factory/Default");
}

TEST_F (EditorRefresh, BypassOnAndOffBeforeTheUpdateLeavesTheVeilAlone)
{
    auto& bypass = parameter (ParameterIds::bypassOn);
    // Both changes land before the pump. The editor then finds bypass off, as it last showed it,
    // and starts no fade; shownBypassState stays false.
    bypass.setValueNotifyingHost (1.0f);
    bypass.setValueNotifyingHost (0.0f);
    qel::test::pumpMessages();

    EXPECT_FALSE (editor->bypassOverlay.isVisible());
    EXPECT_FALSE (editor->bypassOverlay.isTimerRunning());
    EXPECT_FALSE (editor->shownBypassState);
}

TEST_F (EditorRefresh, BypassFadesTheVeilInAndOutFromWhereItIs)
{
    auto& bypass = parameter (ParameterIds::bypassOn);
    auto& veil = editor->bypassOverlay;

    bypass.setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    EXPECT_TRUE (veil.isVisible());
    // fadeInAndHold rises to peakAlpha and holds there.
    EXPECT_EQ (veil.mode, EphemeralOverlay::Mode::fadeInAndHold);
    EXPECT_EQ (veil.fadeInMs, 150);

    EXPECT_FLOAT_EQ (veil.peakAlpha, 0.8f);
    finishFade (veil);
    EXPECT_NEAR (veil.getAlpha(), 0.8f, 1.0f / 255.0f);

    bypass.setValueNotifyingHost (0.0f);
    qel::test::pumpMessages();
    EXPECT_EQ (veil.mode, EphemeralOverlay::Mode::fadeOutAndHide);

    // Four ticks into the fade-out. The bounds 0.2 and 0.7 only require the alpha to sit partway
    // between 0.8 and 0.
    for (int i = 0; i < 4; ++i)
        veil.timerCallback();

    const auto halfWay = veil.getAlpha();
    EXPECT_GT (halfWay, 0.2f);
    EXPECT_LT (halfWay, 0.7f);

    // Bypassing again mid-fade turns round from the current alpha, without a jump to 0.
    bypass.setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    // startAlpha is where the new fade-in begins, here the half-faded alpha.
    EXPECT_NEAR (veil.startAlpha, halfWay, 1.0e-6f);
    veil.timerCallback();
    EXPECT_GE (veil.getAlpha(), halfWay);
}

TEST_F (EditorRefresh, BypassOffWhileTheVeilIsInvisibleHidesItAtOnce)
{
    auto& veil = editor->bypassOverlay;

    parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    ASSERT_TRUE (veil.isVisible());
    // With the alpha at zero there is nothing to fade out, so bypass off must hide the veil and
    // stop its timer at once.
    veil.setAlpha (0.0f); // not a single tick of the fade-in has run

    parameter (ParameterIds::bypassOn).setValueNotifyingHost (0.0f);
    qel::test::pumpMessages();
    EXPECT_FALSE (veil.isVisible());
    EXPECT_FALSE (veil.isTimerRunning());
}

TEST_F (EditorRefresh, ProcessorChangeMessagesRefreshTheTuningButtonsAndOthersAreIgnored)
{
    processor->getTuning().v3Enabled = true;
    processor->getTuning().v3Amount = 2.5f;
    processor->getTuning().tanh27Enabled = false;

    // A message from a broadcaster other than the processor is ignored, so V3 still reads OFF
    // although v3Enabled is already true.
    juce::ChangeBroadcaster stranger;
    editor->changeListenerCallback (&stranger);
    EXPECT_EQ (editor->v3Button.getButtonText(), "V3 OFF");

    // The processor's change message arrives asynchronously, hence the pump before the checks.
    processor->requestUIUpdate();
    qel::test::pumpMessages();

    EXPECT_EQ (editor->v3Button.getButtonText(), "V3 ON");
    EXPECT_EQ (hoverColourOf (editor->v3Button), 0xfff07b5fu);
    EXPECT_DOUBLE_EQ (editor->v3AmountKnob.getValue(), 2.5);
    EXPECT_EQ (editor->tanh27Button.getButtonText(), "TANH27");
    EXPECT_EQ (hoverColourOf (editor->tanh27Button), 0xff4c4c4cu);

    // Refreshing the knob does not write the value back.
    EXPECT_FLOAT_EQ (processor->getTuning().v3Amount.load(), 2.5f);
}

TEST_F (EditorRefresh, ClosingEditorDoesNoMoreAsynchronousWork)
{
    // While isClosing is set, the pumped update does no work. bypassStateChanged stays raised and
    // the veil never shows.
    editor->isClosing = true;
    parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();

    EXPECT_FALSE (editor->bypassOverlay.isVisible());
    EXPECT_TRUE (editor->bypassStateChanged.load()); // left for a run that never comes
    // Cleared again before TearDown destroys the editor.
    editor->isClosing = false;
}

TEST_F (EditorRefresh, TheSlotControlsReadTheTreeTypeWhileTheHostRestoresAState)
{
    // The host may restore a state on a thread of its own while the state menu opens or a slot
    // is pasted; the ThreadSanitizer build shows a read of the tree that its lock does not cover.
    juce::MemoryBlock saved;
    // Saved once, so the host thread restores the same state over and over.
    processor->getStateInformation (saved);

    std::atomic<bool> done { false };
    // Restores the state until the editor's loop below has finished.
    std::thread host ([&]
                      {
        while (! done)
            processor->setStateInformation (saved.getData(), (int) saved.getSize()); });

    // Twenty rounds of opening slot B's menu and pasting into slot 1, each overlapping the host
    // thread's restores.
    for (int i = 0; i < 20; ++i)
    {
        editor->showStateMenu (1, editor->slotBButton);
        editor->pasteSlotFromClipboard (1);
    }

    done = true;
    host.join();

    // The last showStateMenu leaves a box open, which is closed before the timed pump.
    EXPECT_NE (editor->stateMenuBox, nullptr);
    editor->closeStateMenu();

    // The menus' dismissals after their fades are JUCE one-shot calls on real time: let them run,
    // so that none is left waiting when the process ends.
    qel::test::pumpMessagesFor (200);
}
