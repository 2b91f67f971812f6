// The editor following the processor: parameter changes made on other threads reach the buttons,
// captions, preset name and bypass veil on the message thread.
#include "EditorTestSupport.h"

namespace
{
    class EditorRefresh : public qel::test::EditorFixture
    {
    protected:
        juce::String display() const { return widget<BarButton> ("presetDisplay").getButtonText(); }
    };
} // namespace

TEST_F (EditorRefresh, AutomationFromAnotherThreadUpdatesTheSwitchesOnTheMessageThread)
{
    struct Case
    {
        const char* parameterID;
        float value;
        std::function<void (QelAudioProcessorEditor&)> check;
    };

    const Case cases[] {
        { ParameterIds::clipMode, 1.0f, [] (auto& e)
          {
              EXPECT_EQ (qel::test::findWidget<BarButton> (e, "clipModeButton").getButtonText(), "AGGRO");
              EXPECT_EQ (hoverColourOf (qel::test::findWidget<BarButton> (e, "clipModeButton")), 0xfff49c87u);
          } },
        { ParameterIds::clipMode, 0.0f, [] (auto& e)
          {
              EXPECT_EQ (qel::test::findWidget<BarButton> (e, "clipModeButton").getButtonText(), "OFF");
              EXPECT_EQ (hoverColourOf (qel::test::findWidget<BarButton> (e, "clipModeButton")), 0xff4c4c4cu);
          } },
        { ParameterIds::clipMode, 0.5f, [] (auto& e)
          {
              EXPECT_EQ (qel::test::findWidget<BarButton> (e, "clipModeButton").getButtonText(), "SAFE");
              EXPECT_EQ (hoverColourOf (qel::test::findWidget<BarButton> (e, "clipModeButton")), 0xfff07b5fu);
          } },
        { ParameterIds::trafoOn, 0.0f, [] (auto& e)
          {
              EXPECT_FALSE (qel::test::findWidget<BarButton> (e, "trafoButton").getToggleState());
              EXPECT_EQ (qel::test::findWidget<BarButton> (e, "trafoButton").getButtonText(), "TRAFO");
              EXPECT_EQ (hoverColourOf (qel::test::findWidget<BarButton> (e, "trafoButton")), 0xff4c4c4cu);
          } },
        { ParameterIds::trafoOn, 1.0f, [] (auto& e)
          {
              EXPECT_TRUE (qel::test::findWidget<BarButton> (e, "trafoButton").getToggleState());
              EXPECT_EQ (hoverColourOf (qel::test::findWidget<BarButton> (e, "trafoButton")), 0xfff07b5fu);
          } },
        { ParameterIds::tonePost, 1.0f, [] (auto& e)
          {
              EXPECT_TRUE (qel::test::findWidget<BarButton> (e, "toneButton").getToggleState());
              EXPECT_EQ (qel::test::findWidget<BarButton> (e, "toneButton").getButtonText(), "TONE: POST");
              EXPECT_EQ (hoverColourOf (qel::test::findWidget<BarButton> (e, "toneButton")), 0xfff07b5fu);
          } },
        { ParameterIds::tonePost, 0.0f, [] (auto& e)
          {
              EXPECT_EQ (qel::test::findWidget<BarButton> (e, "toneButton").getButtonText(), "TONE: PRE");
              EXPECT_EQ (hoverColourOf (qel::test::findWidget<BarButton> (e, "toneButton")), 0xff4c4c4cu);
          } },
        { ParameterIds::bypassOn, 1.0f, [] (auto& e)
          {
              EXPECT_TRUE (qel::test::findWidget<BarButton> (e, "bypassButton").getToggleState());
              EXPECT_TRUE (qel::test::findWidget<EphemeralOverlay> (e, "bypassOverlay").isVisible());
              finishFade (qel::test::findWidget<EphemeralOverlay> (e, "bypassOverlay"));
              EXPECT_NEAR (qel::test::findWidget<EphemeralOverlay> (e, "bypassOverlay").getAlpha(), 0.8f, 1.0f / 255.0f);
          } },
        { ParameterIds::bypassOn, 0.0f, [] (auto& e)
          {
              EXPECT_FALSE (qel::test::findWidget<BarButton> (e, "bypassButton").getToggleState());
              finishFade (qel::test::findWidget<EphemeralOverlay> (e, "bypassOverlay"));
              EXPECT_FALSE (qel::test::findWidget<EphemeralOverlay> (e, "bypassOverlay").isVisible());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.parameterID) + " = " + juce::String (c.value));
        automateFromAnotherThread (c.parameterID, c.value);
        qel::test::pumpMessages();
        c.check (*editor);
    }
}

TEST_F (EditorRefresh, AutomatedKnobsFollowTheirParameters)
{
    const std::pair<const char*, InteractiveSlider*> knobs[] {
        { ParameterIds::tubeMix, &widget<InteractiveSlider> ("tubeMixKnob") },
        { ParameterIds::tapeMix, &widget<InteractiveSlider> ("tapeMixKnob") },
        { ParameterIds::inputGain, &widget<InteractiveSlider> ("inputGainKnob") },
        { ParameterIds::toneTilt, &widget<InteractiveSlider> ("toneTiltKnob") },
        { ParameterIds::outputGain, &widget<InteractiveSlider> ("outputGainKnob") },
        { ParameterIds::outLowCutFreq, &widget<InteractiveSlider> ("lowCutKnob") },
        { ParameterIds::globalMix, &widget<InteractiveSlider> ("globalMixKnob") },
        { ParameterIds::outHighCutFreq, &widget<InteractiveSlider> ("highCutKnob") },
    };

    for (const auto& [id, knob] : knobs)
    {
        SCOPED_TRACE (id);
        automateFromAnotherThread (id, 0.25f);
        qel::test::pumpMessages();
        auto& p = parameter (id);
        EXPECT_NEAR (knob->valueToProportionOfLength (knob->getValue()),
                     knob->valueToProportionOfLength (p.convertFrom0to1 (p.getValue())), 1.0e-3);
    }
}

TEST_F (EditorRefresh, AutomationMarksThePresetDirtyAndMovingBackClearsIt)
{
    ASSERT_TRUE (processor->getSlots().getSlotStatus (0).hasBaseline); // the window's copy took it as it opened
    EXPECT_EQ (display(), " Default ");

    auto& tube = parameter (ParameterIds::tubeMix);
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
    // The window runs on a stepped clock from its opening.
    qel::test::ManualUiClock clock;
    closeEditor();
    openEditor();

    // A preset load opens an 80 ms window in which no dirty flag is copied.
    editor->buttonClicked (&widget<BarButton> ("nextPresetButton"));
    qel::test::pumpMessages();
    const auto name = display();
    ASSERT_FALSE (name.contains ("*"));

    // A slot switch 10 ms later (choosing the live slot A again) asks for only 60 ms: a shorter
    // window never shortens a running one.
    clock.advance (10);
    editor->buttonClicked (&widget<BarButton> ("slotAButton"));
    qel::test::pumpMessages();
    ASSERT_EQ (processor->getSlots().liveSlot(), 0);

    const auto kept = slotFlags (0);
    setProcessorDirtyFlag (0, true, kept);
    editor->parameterChanged (ParameterIds::tubeMix, 0.9f);
    qel::test::pumpMessages();
    EXPECT_EQ (display(), name);

    clock.advance (69); // 79 ms after the load
    editor->parameterChanged (ParameterIds::tubeMix, 0.9f);
    qel::test::pumpMessages();
    EXPECT_EQ (display(), name);

    clock.advance (1);
    editor->parameterChanged (ParameterIds::tubeMix, 0.9f);
    qel::test::pumpMessages();
    EXPECT_EQ (display(), name.trimEnd() + " * ");
    setProcessorDirtyFlag (0, false, kept);
}

TEST_F (EditorRefresh, DirtyFlagsAreCopiedOnlyForTrackedParametersOfASlotWithABaseline)
{
    // A copy made anywhere below would keep the last step from seeing a change to show.
    const auto kept = slotFlags (0);
    ASSERT_TRUE (kept.hasBaseline);
    setProcessorDirtyFlag (0, true, kept);

    editor->parameterChanged ("notAParameter", 1.0f);
    qel::test::pumpMessages();
    EXPECT_EQ (display(), " Default ");

    editor->parameterChanged (ParameterIds::bypassOn, 0.0f); // bypass never touches the dirty flags
    qel::test::pumpMessages();
    EXPECT_EQ (display(), " Default ");

    // A copy without a baseline stays clean: SlotCopiesTest.TheLiveDirtyFlagIsCopiedOnlyForASlotWithABaseline
    // (the window's own copies always have one: each sync captures it).
    editor->parameterChanged (ParameterIds::toneTilt, 0.1f);
    qel::test::pumpMessages();
    EXPECT_EQ (display(), " Default * ");
    setProcessorDirtyFlag (0, false, kept);
}

TEST_F (EditorRefresh, BypassOnAndOffBeforeTheUpdateLeavesTheVeilAlone)
{
    auto& bypass = parameter (ParameterIds::bypassOn);
    bypass.setValueNotifyingHost (1.0f);
    bypass.setValueNotifyingHost (0.0f);
    qel::test::pumpMessages();

    EXPECT_FALSE (widget<EphemeralOverlay> ("bypassOverlay").isVisible());
    EXPECT_FALSE (widget<EphemeralOverlay> ("bypassOverlay").isTimerRunning());

    // The veil still knows it shows no bypass: the next one fades it in.
    bypass.setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    EXPECT_TRUE (widget<EphemeralOverlay> ("bypassOverlay").isVisible());
    EXPECT_EQ (widget<EphemeralOverlay> ("bypassOverlay").mode, EphemeralOverlay::Mode::fadeInAndHold);
}

TEST_F (EditorRefresh, BypassFadesTheVeilInAndOutFromWhereItIs)
{
    auto& bypass = parameter (ParameterIds::bypassOn);
    auto& veil = widget<EphemeralOverlay> ("bypassOverlay");

    bypass.setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    EXPECT_TRUE (veil.isVisible());
    EXPECT_EQ (veil.mode, EphemeralOverlay::Mode::fadeInAndHold);
    EXPECT_EQ (veil.fadeInMs, 150);

    EXPECT_FLOAT_EQ (veil.peakAlpha, 0.8f);
    finishFade (veil);
    EXPECT_NEAR (veil.getAlpha(), 0.8f, 1.0f / 255.0f);

    bypass.setValueNotifyingHost (0.0f);
    qel::test::pumpMessages();
    EXPECT_EQ (veil.mode, EphemeralOverlay::Mode::fadeOutAndHide);

    for (int i = 0; i < 4; ++i)
        veil.timerCallback();

    const auto halfWay = veil.getAlpha();
    EXPECT_GT (halfWay, 0.2f);
    EXPECT_LT (halfWay, 0.7f);

    // Bypassing again mid-fade turns round from the current alpha, without a jump to 0.
    bypass.setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    EXPECT_NEAR (veil.startAlpha, halfWay, 1.0e-6f);
    veil.timerCallback();
    EXPECT_GE (veil.getAlpha(), halfWay);
}

TEST_F (EditorRefresh, BypassOffWhileTheVeilIsInvisibleHidesItAtOnce)
{
    auto& veil = widget<EphemeralOverlay> ("bypassOverlay");

    parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    ASSERT_TRUE (veil.isVisible());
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

    juce::ChangeBroadcaster stranger;
    editor->changeListenerCallback (&stranger);
    EXPECT_EQ (widget<BarButton> ("v3Button").getButtonText(), "V3 OFF");

    processor->requestUIUpdate();
    qel::test::pumpMessages();

    EXPECT_EQ (widget<BarButton> ("v3Button").getButtonText(), "V3 ON");
    EXPECT_EQ (hoverColourOf (widget<BarButton> ("v3Button")), 0xfff07b5fu);
    EXPECT_DOUBLE_EQ (widget<InteractiveSlider> ("v3AmountKnob").getValue(), 2.5);
    EXPECT_EQ (widget<BarButton> ("tanh27Button").getButtonText(), "TANH27");
    EXPECT_EQ (hoverColourOf (widget<BarButton> ("tanh27Button")), 0xff4c4c4cu);

    // Refreshing the knob does not write the value back.
    EXPECT_FLOAT_EQ (processor->getTuning().v3Amount.load(), 2.5f);
}

TEST_F (EditorRefresh, ClosingEditorDoesNoMoreAsynchronousWork)
{
    // Every refresh is pending when the window goes; under AddressSanitizer any of them that ran
    // on the closed window would fail here.
    auto& bypass = parameter (ParameterIds::bypassOn);
    bypass.setValueNotifyingHost (1.0f);
    automateFromAnotherThread (ParameterIds::clipMode, 1.0f);
    automateFromAnotherThread (ParameterIds::trafoOn, 0.0f);
    setProcessorDirtyFlag (0, true, slotFlags (0));
    editor->parameterChanged (ParameterIds::tubeMix, 0.9f);
    processor->requestUIUpdate();

    closeEditor();
    qel::test::pumpMessages();

    // What was left for the closed window reaches the next one from the processor.
    openEditor();
    EXPECT_TRUE (widget<BarButton> ("bypassButton").getToggleState());
    EXPECT_TRUE (widget<EphemeralOverlay> ("bypassOverlay").isVisible());
    EXPECT_EQ (widget<BarButton> ("clipModeButton").getButtonText(), "AGGRO");
    EXPECT_FALSE (widget<BarButton> ("trafoButton").getToggleState());
}

TEST_F (EditorRefresh, TheSlotControlsReadTheTreeTypeWhileTheHostRestoresAState)
{
    // The host may restore a state on a thread of its own while the state menu opens or a slot
    // is pasted; the ThreadSanitizer build shows a read of the tree that its lock does not cover.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);

    std::atomic<bool> done { false };
    std::thread host ([&]
                      {
        while (! done)
            processor->setStateInformation (saved.getData(), (int) saved.getSize()); });

    // The paste is run as its item runs it, whether the menu offered it or not.
    for (int i = 0; i < 20; ++i)
        if (auto* box = qel::test::openStateMenu (*editor, 1))
            if (auto* menu = dynamic_cast<VelquinDialog::VelquinStateMenu*> (box->getChildComponent (0)))
                menu->pasteStateButton.onClick();

    done = true;
    host.join();

    EXPECT_NE (qel::test::openStateMenu (*editor, 1), nullptr);
    closeEditor();

    // The menus' dismissals after their fades are JUCE one-shot calls on real time: let them run,
    // so that none is left waiting when the process ends.
    qel::test::pumpMessagesFor (200);
}
