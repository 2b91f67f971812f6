/*
 * Builds and runs Qel's editor window. The constructor calls the build steps in stacking order,
 * refreshes the button labels, installs the key listener, registers as a parameter listener and
 * only then sizes the window. Clicks arrive in buttonClicked, which flashes bar buttons and
 * dispatches by identity, while parameter-bound controls act through their attachments. The
 * call-out boxes are held through safe pointers and watched with component-listener callbacks, and
 * closesOnMessageThread funnels their close functions onto the message thread. The destructor sets
 * isClosing first so late callbacks do nothing, then tears down animations, dialogs, callbacks,
 * listeners, attachments and look-and-feels in a fixed order.
 */
#include "ui/editor/QelAudioProcessorEditor.h"

#include "engine/parameters/ParameterIds.h"
#include "resources/EmbeddedResources.h"
#include "ui/toolkit/UiFonts.h"

using namespace ControlSetup;

namespace
{
    constexpr float panelButtonFontHeight = 15.0f;
    constexpr float barFontHeight = 18.0f;
    constexpr float advancedButtonFontHeight = 23.0f;

    const juce::Colour versionColour { 0xffec5a37 };

    // Gives a null image when the embedded resource is missing or has no bytes; paint then draws
    // no background.
    juce::Image loadBackgroundImage()
    {
        int size = 0;

        if (const auto* data = lookupEmbeddedResource ("QEL_BG_png", size); data != nullptr && size > 0)
            return juce::ImageCache::getFromMemory (data, size);

        return {};
    }
} // namespace

//==============================================================================
QelAudioProcessorEditor::QelAudioProcessorEditor (QelAudioProcessor& processorToControl)
    : juce::AudioProcessorEditor (processorToControl)
    , slotCopies (processorToControl.getSlots())
    , audioProcessor (processorToControl)
    , compareSlots (processorToControl.getSlots())
    , presetManager (processorToControl.getPresets())
    , presetDisplay ("Default", UiFonts::montserratMediumWithFallback (17.0f))
    , prevPresetButton ("<", UiFonts::montserratMedium (barFontHeight))
    , nextPresetButton (">", UiFonts::montserratMedium (barFontHeight))
    , slotAButton ("A", UiFonts::montserratMedium (barFontHeight))
    , slotBButton ("B", UiFonts::montserratMedium (barFontHeight))
    , advancedPanelButton ("+", UiFonts::montserratMedium (advancedButtonFontHeight))
    , bypassButton ("BYP", UiFonts::montserratMedium (barFontHeight))
    , infoPanelToggle ({})
    , manualButton ("MANUAL", UiFonts::montserratMedium (panelButtonFontHeight))
    , websiteButton ("WEBSITE", UiFonts::montserratMedium (panelButtonFontHeight))
    , shortcutsButton ("SHORTCUTS", UiFonts::montserratMedium (panelButtonFontHeight))
    , clipModeButton ("SAFE", UiFonts::montserratMedium (panelButtonFontHeight))
    , trafoButton ("TRAFO", UiFonts::montserratMedium (panelButtonFontHeight))
    , toneButton ("TONE: PRE", UiFonts::montserratMedium (panelButtonFontHeight))
    , v3Button ("V3 OFF", UiFonts::montserratMedium (panelButtonFontHeight))
    , tanh27Button ("TANH27 ON", UiFonts::montserratMedium (panelButtonFontHeight))
    , meterSource (processorToControl)
    , levelMeter (meterSource)
{
    // The look-and-feel is a member; the destructor sets it back to null as its last step, before
    // the member goes.
    setLookAndFeel (&phatLookAndFeel);
    calloutBoxes = std::make_unique<CalloutBoxes> (*this, *this);
    // Paired with removeChangeListener in the destructor.
    audioProcessor.addChangeListener (this);
    backgroundImage = loadBackgroundImage();

    // Each builder adds its children above the ones before: the knobs at the bottom, then the
    // side panels, the logo's hit-box, the preset bar, the overlays and the meter on top.
    buildMainKnobs();
    buildAdvancedPanel();
    buildTuningPanel();
    buildInfoPanel();
    buildPresetBar();
    buildOverlays();
    buildSlotState();

    // These run after every builder, so all the buttons and overlays they touch already exist.
    updateOverlayOrder();
    refreshClipModeButton();
    refreshToggleButtons();

    keyListener = std::make_unique<InfoKeyListener> (*this);
    addKeyListener (keyListener.get());

    listenToParameters();
    // Sizing last makes the size change call resized, which lays out every child built above.
    setSize (EditorGeometry::editorWidth, EditorGeometry::editorHeight);
}

QelAudioProcessorEditor::~QelAudioProcessorEditor()
{
    // Set first: componentBeingDeleted, componentVisibilityChanged, the click-away handler and
    // closesOnMessageThread all check it and then do nothing or post nothing.
    isClosing = true;

    // With isClosing set, the state menu closes without its fade.
    closeStateMenu();

    // Running fades jump to their end, which also deletes their proxy components.
    panelAnimator.cancelAllAnimations (true);
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);

    // Drops an asynchronous update already triggered, so handleAsyncUpdate does not run against
    // the editor while it is being torn down.
    cancelPendingUpdate();

    // An embedded dialog still open goes now, with the editor, not later from the message loop
    // (by then the host may have unloaded the plug-in).
    dialogTracker.freeOpenDialogs();

    // Clears the lambdas that capture this, so nothing invoked during teardown calls back into the
    // editor.
    infoPanelToggle.onClick = nullptr;
    v3AmountKnob.onValueChange = nullptr;
    trafoDriveKnob.onValueChange = nullptr;
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;
    advancedPanelButton.onClick = nullptr;

    // All fifteen bar and panel buttons, including the ones dispatched through buttonClicked.
    for (auto* button : { &prevPresetButton, &nextPresetButton, &presetDisplay, &slotAButton, &slotBButton,
                          &advancedPanelButton, &bypassButton, &manualButton, &websiteButton, &shortcutsButton,
                          &clipModeButton, &trafoButton, &toneButton, &v3Button, &tanh27Button })
        button->removeListener (this);

    // Attachments go before the inline editors close, so a value still being typed reaches no
    // parameter.
    inputGainAttachment.reset();
    toneTiltAttachment.reset();
    outputGainAttachment.reset();
    tubeMixAttachment.reset();
    tapeMixAttachment.reset();
    lowCutAttachment.reset();
    globalMixAttachment.reset();
    highCutAttachment.reset();
    bypassAttachment.reset();
    trafoAttachment.reset();
    tonePostAttachment.reset();

    for (auto* knob : { &tubeMixKnob, &tapeMixKnob, &inputGainKnob, &toneTiltKnob, &outputGainKnob, &lowCutKnob,
                        &globalMixKnob, &highCutKnob })
        knob->closeInlineEditor();

    audioProcessor.removeChangeListener (this);

    // Removes from every tracked id, including any that were skipped at registration because no
    // parameter had that id.
    for (const auto& id : trackedParameterIds)
        audioProcessor.parameters.removeParameterListener (id, this);

    audioProcessor.parameters.removeParameterListener (ParameterIds::bypassOn, this);

    // Removed from the component before the listener object is freed, so no dangling listener
    // pointer remains.
    if (keyListener != nullptr)
    {
        removeKeyListener (keyListener.get());
        keyListener.reset();
    }

    // The box stops reporting to the editor and drops the editor's look-and-feel before it is
    // closed.
    if (auto* box = presetBrowserBox.getComponent())
    {
        box->removeComponentListener (this);
        box->setLookAndFeel (nullptr);
        closePresetBrowser();
    }

    // Each look-and-feel is released only after the components using it have let go of it: the
    // hit-box style after infoPanelToggle, the editor's own after setLookAndFeel (nullptr).
    stateMenuBox = nullptr;
    calloutBoxes.reset();
    infoPanelToggle.setLookAndFeel (nullptr);
    hitboxLookAndFeel.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void QelAudioProcessorEditor::buildMainKnobs()
{
    // The main knobs sit directly on the editor; tube and tape mix use the larger 26-point value
    // font.
    setUpMainKnob (tubeMixKnob, "red", 26.0f);
    setReadout (tubeMixKnob, Readout::percentTwoDecimals);
    tubeMixAttachment = attachSlider (audioProcessor.parameters, ParameterIds::tubeMix, tubeMixKnob);

    setUpMainKnob (tapeMixKnob, "orange", 26.0f);
    setReadout (tapeMixKnob, Readout::percentTwoDecimals);
    tapeMixAttachment = attachSlider (audioProcessor.parameters, ParameterIds::tapeMix, tapeMixKnob);

    setUpMainKnob (inputGainKnob, "black", 14.0f);
    inputGainAttachment = attachSlider (audioProcessor.parameters, ParameterIds::inputGain, inputGainKnob);

    // Only tone tilt overrides the default white readout, with black text on its white knob.
    setUpMainKnob (toneTiltKnob, "white", 14.0f, juce::Colours::black);
    setReadout (toneTiltKnob, Readout::wholeNumberPercent);
    toneTiltAttachment = attachSlider (audioProcessor.parameters, ParameterIds::toneTilt, toneTiltKnob);

    setUpMainKnob (outputGainKnob, "black", 14.0f);
    outputGainAttachment = attachSlider (audioProcessor.parameters, ParameterIds::outputGain, outputGainKnob);
}

// Limiter mode, the two parameter switches, three knobs, their captions and the version.
void QelAudioProcessorEditor::buildAdvancedPanel()
{
    addSidePanel (advancedPanel);

    advancedPanel.addAndMakeVisible (clipModeButton);
    // The limiter-mode button has no attachment; buttonClicked cycles the choice parameter and
    // relabels it.
    clipModeButton.addListener (this);
    // TRAFO and TONE toggle on click, and their attachments write trafoOn and tonePost.
    setUpParameterToggle (trafoButton, ParameterIds::trafoOn, trafoAttachment);
    setUpParameterToggle (toneButton, ParameterIds::tonePost, tonePostAttachment);

    for (auto* button : { &clipModeButton, &trafoButton, &toneButton })
        applyPanelButtonStyle (*button);

    setUpAdvancedKnob (lowCutKnob, 16.0f);
    setReadout (lowCutKnob, Readout::wholeNumber);
    lowCutAttachment = attachSlider (audioProcessor.parameters, ParameterIds::outLowCutFreq, lowCutKnob);

    setUpAdvancedKnob (globalMixKnob, 16.0f);
    setReadout (globalMixKnob, Readout::wholeNumberPercent);
    globalMixAttachment = attachSlider (audioProcessor.parameters, ParameterIds::globalMix, globalMixKnob);

    setUpAdvancedKnob (highCutKnob, 16.0f);
    setReadout (highCutKnob, Readout::wholeNumber);
    highCutAttachment = attachSlider (audioProcessor.parameters, ParameterIds::outHighCutFreq, highCutKnob);

    setUpCaption (lowCutLabel, advancedPanel, "hpf", juce::Colours::white, false);
    setUpCaption (mixLabel, advancedPanel, "mix", juce::Colours::white, false);
    setUpCaption (highCutLabel, advancedPanel, "lpf", juce::Colours::white, false);

    // The caption text carries the build's version string, and a bold font replaces the caption
    // font.
    setUpCaption (versionLabel, advancedPanel, juce::String ("Qel v") + JucePlugin_VersionString, versionColour, true);
    versionLabel.setFont (UiFonts::montserratBold (captionFontHeight));
}

// Values that are not host parameters. Every new editor starts the transformer drive at 100 %;
// the V3 amount knob shows the processor's value once refreshToggleButtons runs.
void QelAudioProcessorEditor::buildTuningPanel()
{
    addSidePanel (tuningPanel);

    setUpTuningKnob (v3AmountKnob, 14.0f);
    // Steps of 0.01 from 0 to 5; the jlimit in the callback repeats the same bounds.
    v3AmountKnob.setRange (0.0, 5.0, 0.01);
    // Alt-double-click returns the knob to 1.0.
    v3AmountKnob.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
    v3AmountKnob.onValueChange = [this]
    {
        // Writes straight into the processor's tuning values; no host parameter or undo is
        // involved.
        audioProcessor.getTuning().v3Amount = (float) juce::jlimit (0.0, 5.0, v3AmountKnob.getValue());
    };

    setUpTuningKnob (trafoDriveKnob, 14.0f);
    setReadout (trafoDriveKnob, Readout::wholeNumberPercent);
    trafoDriveKnob.setRange (50.0, 150.0, 1.0);
    // No notification is sent, so onValueChange does not fire for this initial value.
    trafoDriveKnob.setValue (100.0, juce::dontSendNotification);
    trafoDriveKnob.onValueChange = [this]
    {
        audioProcessor.getTuning().trafoDrivePercent = (float) juce::jlimit (50.0, 150.0, trafoDriveKnob.getValue());
    };
    // Because the setValue above sends no notification, this write is what sets the processor's
    // drive to 100 to match the knob.
    audioProcessor.getTuning().trafoDrivePercent = 100.0f;

    for (auto* button : { &v3Button, &tanh27Button })
    {
        tuningPanel.addAndMakeVisible (*button);
        button->addListener (this);
        refuseKeyboardFocus (*button);
        applyPanelButtonStyle (*button);
    }

    setUpCaption (v3AmountLabel, tuningPanel, "v3 amt", juce::Colours::white, true);
    setUpCaption (trafoDriveLabel, tuningPanel, "trafo", juce::Colours::white, true);
}

// The panel on the left with its three buttons, the layer that closes it on a click elsewhere,
// and the invisible hit-box over the logo that opens and closes it.
void QelAudioProcessorEditor::buildInfoPanel()
{
    addSidePanel (infoPanel);

    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
    {
        infoPanel.addAndMakeVisible (*button);
        button->addListener (this);
        applyPanelButtonStyle (*button);
    }

    // Manual and website take the off colours once; the shortcuts button is coloured by
    // refreshShortcutsButton from the processor's switch.
    for (auto* button : { &manualButton, &websiteButton })
        applyButtonColours (*button, panelButtonColours (false));

    refreshShortcutsButton();

    // Added hidden; it spans the whole window (set in resized) so a click anywhere can close the
    // panel.
    addChildComponent (infoPanelClickAway);
    infoPanelClickAway.onMouseDown = [this]
    {
        // Ignores clicks while the editor is closing or a dialog is open, and toggles only when
        // the info panel is showing, so the click can only close it.
        if (! isClosing && dialogTracker.openDialogCount() <= 0 && infoPanel.isVisible())
            toggleInfoPanel();
    };

    addAndMakeVisible (infoPanelToggle);
    // All four colours transparent, so the hit-box draws nothing over the logo.
    for (auto colourId : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        infoPanelToggle.setColour (colourId, juce::Colours::transparentBlack);
    refuseKeyboardFocus (infoPanelToggle);
    // The editor owns this look-and-feel; the destructor detaches it from the button before
    // freeing it.
    hitboxLookAndFeel = makeHitboxLookAndFeel();
    infoPanelToggle.setLookAndFeel (hitboxLookAndFeel.get());
    infoPanelToggle.onClick = [this]
    { toggleInfoPanel(); };
}

// "<", the preset name, ">", A, B, "+" and BYP, each button shaped where it meets its neighbours.
void QelAudioProcessorEditor::buildPresetBar()
{
    constexpr BarButton::RoundedCorners leftEnd { true, false, true, false };
    constexpr BarButton::RoundedCorners rightEnd { false, true, false, true };
    constexpr BarButton::RoundedCorners allCorners {};

    // The arrows round opposite ends, so with the name between them the three read as one bar.
    setUpBarButton (prevPresetButton, false, leftEnd, barCornerRadius);
    setUpBarButton (nextPresetButton, false, rightEnd, barCornerRadius);
    for (auto* arrow : { &prevPresetButton, &nextPresetButton })
    {
        arrow->setUseLightText (true);
        refuseKeyboardFocus (*arrow);
    }

    // A plain rectangle between the arrows.
    setUpBarButton (presetDisplay, false, { false, false, false, false }, 0.0f);
    presetDisplay.setTextLayout (juce::Justification::centred, 0);
    presetDisplay.setUseLightText (true);
    // Fires on press, so the browser opens without waiting for the mouse to lift.
    presetDisplay.setTriggeredOnMouseDown (true);
    // Tags the button in its properties so code holding only the component can tell it from the
    // other bar buttons.
    presetDisplay.getProperties().set ("isPresetDisplay", true);

    setUpBarButton (slotAButton, false, leftEnd, barCornerRadius);
    setUpBarButton (slotBButton, false, rightEnd, barCornerRadius);
    // Selection mirrors the live slot: 0 is A, 1 is B.
    slotAButton.setSelected (liveSlot() == 0);
    slotBButton.setSelected (liveSlot() == 1);
    // Right-click opens the state menu for that slot, anchored at its button.
    slotAButton.onRightClick = [this] (const juce::MouseEvent&)
    { showStateMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&)
    { showStateMenu (1, slotBButton); };

    // "+" and BYP toggle their state on click; the other bar buttons do not.
    setUpBarButton (advancedPanelButton, true, allCorners, barCornerRadius);
    advancedPanelButton.onClick = [this]
    { toggleAdvancedPanel(); };

    setUpBarButton (bypassButton, true, allCorners, barCornerRadius);
    // BYP acts only through this attachment to bypassOn.
    bypassAttachment = attachButton (audioProcessor.parameters, ParameterIds::bypassOn, bypassButton);
}

// The bypass veil, shown at once when the window opens on a bypassed plug-in, the preset-load
// flash, and the meter on top of the stack.
void QelAudioProcessorEditor::buildOverlays()
{
    addChildComponent (bypassOverlay);
    bypassOverlay.fillColour = juce::Colours::black;
    bypassOverlay.cornerRadius = 0.0f;

    if (auto* bypass = audioProcessor.parameters.getParameter (ParameterIds::bypassOn))
    {
        // The normalised value above 0.5 counts as bypassed.
        shownBypassState = bypass->getValue() > 0.5f;
        // The atomic starts equal to the shown state, so the first parameter change is compared
        // against the real starting state.
        bypassActive = shownBypassState;

        if (shownBypassState)
        {
            // Shown at full veil alpha at once, with no fade.
            bypassOverlay.setAlpha (EditorConstants::bypassVeilAlpha);
            bypassOverlay.setVisible (true);
        }
    }

    addChildComponent (presetLoadFlash);
    presetLoadFlash.fillColour = juce::Colours::white;
    presetLoadFlash.cornerRadius = 0.0f;
    presetLoadFlash.roundTopLeft = presetLoadFlash.roundTopRight = false;
    presetLoadFlash.roundBottomLeft = presetLoadFlash.roundBottomRight = false;

    // Added last, so the meter draws above every other child.
    addAndMakeVisible (levelMeter);
    levelMeter.setOpaque (false);
}

// The editor's copies of the slots' preset ids and flags. Empty preset ids get the catalogue's
// default, written back to the processor; a slot without a baseline gets one.
void QelAudioProcessorEditor::buildSlotState()
{
    // Scanning first fills presetList, which findDefaultPresetId searches.
    scanPresets();

    for (int slot = 0; slot < 2; ++slot)
        slotCopies.adoptSlotStatus (slot);

    // For example, A holding "X" and B empty: B gets the default, and both paths are written back,
    // A's unchanged.
    if (slotCopies.slotPresetIdCopy (0).isEmpty() || slotCopies.slotPresetIdCopy (1).isEmpty())
    {
        const auto defaultId = PresetCatalogue::findDefaultPresetId (presetList);

        for (int slot = 0; slot < 2; ++slot)
            if (slotCopies.slotPresetIdCopy (slot).isEmpty())
                slotCopies.setSlotPresetIdCopy (slot, defaultId);

        compareSlots.setSlotPresetPath (0, slotCopies.slotPresetIdCopy (0));
        compareSlots.setSlotPresetPath (1, slotCopies.slotPresetIdCopy (1));
    }

    // Each sync ends by showing the live slot's preset name.
    syncSlotFromProcessor (0);
    syncSlotFromProcessor (1);
}

// Last of the construction: from here on the listener may run on any thread, and everything it
// touches exists. The index is never changed again.
void QelAudioProcessorEditor::listenToParameters()
{
    const auto& trackedIds = compareSlots.getTrackedParamIds();
    // Copies the tracked ids so the list stays fixed while listeners run on other threads.
    trackedParameterIds.assign (std::begin (trackedIds), std::end (trackedIds));

    // Maps each id to its position; the third id maps to 2.
    for (int i = 0; i < (int) trackedParameterIds.size(); ++i)
        trackedParameterIndex.emplace (trackedParameterIds[(size_t) i], i);

    // Ids naming no parameter are skipped, so no listener is registered for them.
    for (const auto& id : trackedParameterIds)
        if (audioProcessor.parameters.getParameter (id) != nullptr)
            audioProcessor.parameters.addParameterListener (id, this);

    // bypassOn gets its own registration on top of the tracked ids.
    if (audioProcessor.parameters.getParameter (ParameterIds::bypassOn) != nullptr)
        audioProcessor.parameters.addParameterListener (ParameterIds::bypassOn, this);
}

//==============================================================================
void QelAudioProcessorEditor::addSidePanel (InfoPanel& panel)
{
    // Added hidden; the panels appear only when toggled.
    addChildComponent (panel);
    panel.setOpaque (false);
}

void QelAudioProcessorEditor::setUpMainKnob (InteractiveSlider& knob, const char* knobType, float valueFontHeight,
                                             juce::Colour readoutColour)
{
    // Main knobs go onto the editor itself; the advanced and tuning knobs go onto their panels as
    // white knobs with black text.
    setUpKnob (knob, *this, knobType, valueFontHeight, readoutColour);
}

void QelAudioProcessorEditor::setUpAdvancedKnob (InteractiveSlider& knob, float valueFontHeight)
{
    setUpKnob (knob, advancedPanel, "white", valueFontHeight, juce::Colours::black);
}

void QelAudioProcessorEditor::setUpTuningKnob (InteractiveSlider& knob, float valueFontHeight)
{
    setUpKnob (knob, tuningPanel, "white", valueFontHeight, juce::Colours::black);
}

void QelAudioProcessorEditor::setUpBarButton (BarButton& button, bool clickingTogglesState, BarButton::RoundedCorners corners,
                                              float cornerRadius)
{
    ControlSetup::setUpBarButton (button, *this, *this, clickingTogglesState, corners, cornerRadius);
}

void QelAudioProcessorEditor::setUpParameterToggle (BarButton& button, const char* parameterID,
                                                    std::unique_ptr<ButtonAttachment>& attachment)
{
    advancedPanel.addAndMakeVisible (button);
    button.addListener (this);
    // Clicking toggles the state, so the attachment sees on and off.
    button.setClickingTogglesState (true);
    attachment = attachButton (audioProcessor.parameters, parameterID, button);
}

//==============================================================================
void QelAudioProcessorEditor::paint (juce::Graphics& g)
{
    // fillDestination scales the image to cover the whole window, cropping it if the aspect ratios
    // differ.
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

void QelAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    // Only the preset bar depends on the width; the knobs and panels use fixed positions.
    const auto bar = EditorGeometry::presetBar (w);
    prevPresetButton.setBounds (bar.previous);
    bypassButton.setBounds (bar.bypass);
    advancedPanelButton.setBounds (bar.advanced);
    slotBButton.setBounds (bar.slotB);
    slotAButton.setBounds (bar.slotA);
    nextPresetButton.setBounds (bar.next);
    presetDisplay.setBounds (bar.name);

    tubeMixKnob.setBounds (EditorGeometry::tubeMixKnob);
    tapeMixKnob.setBounds (EditorGeometry::tapeMixKnob);
    toneTiltKnob.setBounds (EditorGeometry::toneTiltKnob);
    inputGainKnob.setBounds (EditorGeometry::inputGainKnob);
    outputGainKnob.setBounds (EditorGeometry::outputGainKnob);

    infoPanelToggle.setBounds (EditorGeometry::logoArea);

    // Panel children are positioned in their panel's own coordinates.
    infoPanel.setBounds (8, 72, 240, 288);
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    advancedPanel.setBounds (504, 72, 240, 296);
    // The tuning panel shares the advanced panel's bounds, so the two occupy the same space.
    tuningPanel.setBounds (advancedPanel.getBounds());

    clipModeButton.setBounds (56, 24, 128, 32);
    trafoButton.setBounds (56, 64, 128, 32);
    toneButton.setBounds (56, 104, 128, 32);
    lowCutKnob.setBounds (16, 152, 64, 64);
    globalMixKnob.setBounds (88, 152, 64, 64);
    highCutKnob.setBounds (160, 152, 64, 64);
    lowCutLabel.setBounds (16, 224, 64, 16);
    mixLabel.setBounds (88, 224, 64, 16);
    highCutLabel.setBounds (160, 224, 64, 16);

    // V3 amount and transformer drive take the left and right knob spots of the advanced panel,
    // leaving the middle one empty.
    v3AmountKnob.setBounds (16, 152, 64, 64);
    trafoDriveKnob.setBounds (160, 152, 64, 64);
    v3AmountLabel.setBounds (16, 224, 64, 16);
    trafoDriveLabel.setBounds (160, 224, 64, 16);
    v3Button.setBounds (56, 24, 128, 32);
    tanh27Button.setBounds (56, 64, 128, 32);

    versionLabel.setBounds (16, 256, 208, 16);
    levelMeter.setBounds (EditorGeometry::levelMeter);
    // The veil covers everything below the header; jmax keeps its height at zero when the window
    // is shorter than the header.
    bypassOverlay.setBounds (0, EditorGeometry::headerHeight, w, juce::jmax (h - EditorGeometry::headerHeight, 0));
    infoPanelClickAway.setBounds (0, 0, w, h);

    // An open embedded dialog is refitted to the new size.
    dialogTracker.fitOpenDialogToParent();
}

//==============================================================================
void QelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    // Every bar button except the preset name flashes for 0.4 on a click.
    if (button != &presetDisplay && dynamic_cast<BarButton*> (button) != nullptr)
        clickFlash.flashButton (button, 0.4f);

    if (button == &slotAButton)
        selectSlot (0);
    else if (button == &slotBButton)
        selectSlot (1);
    else if (button == &prevPresetButton)
        stepPreset (-1);
    else if (button == &nextPresetButton)
        stepPreset (1);
    else if (button == &presetDisplay)
        togglePresetBrowser();
    else if (button == &manualButton)
        juce::URL (EditorConstants::manualsPageUrl).launchInDefaultBrowser();
    else if (button == &websiteButton)
        juce::URL (EditorConstants::homePageUrl).launchInDefaultBrowser();
    else if (button == &shortcutsButton)
    {
        // Flips the processor's shortcut switch and recolours the button to match.
        audioProcessor.setShortcutsEnabled (! audioProcessor.areShortcutsEnabled());
        refreshShortcutsButton();
    }
    else if (button == &clipModeButton)
    {
        // Steps clipMode to its next choice, then relabels the button from the new value.
        ControlSetup::cycleChoiceParameter (audioProcessor.parameters, ParameterIds::clipMode);
        refreshClipModeButton();
    }
    else if (button == &v3Button)
    {
        // Reads the atomic, inverts it and stores it back, then relabels both tuning buttons.
        audioProcessor.getTuning().v3Enabled = ! audioProcessor.getTuning().v3Enabled.load();
        refreshToggleButtons();
    }
    else if (button == &tanh27Button)
    {
        audioProcessor.getTuning().tanh27Enabled = ! audioProcessor.getTuning().tanh27Enabled.load();
        refreshToggleButtons();
    }
    // "+", BYP, TRAFO and TONE act through their onClick or their attachment.
}

//==============================================================================
void QelAudioProcessorEditor::dialogOpened (juce::Component* host)
{
    dialogTracker.dialogOpened (host);
}

void QelAudioProcessorEditor::dialogClosed (juce::Component* host)
{
    dialogTracker.dialogClosed (host);
}

// For example, a close function called on the audio thread: false is returned and close is posted,
// so it runs again on the message thread and returns true there.
bool QelAudioProcessorEditor::closesOnMessageThread (void (QelAudioProcessorEditor::*close)())
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    // Without a message manager nothing can be posted, so close is dropped.
    if (messageManager == nullptr)
        return false;

    if (messageManager->isThisTheMessageThread())
        return true;

    // The safe pointer turns the posted call into a no-op if the editor is deleted before it runs.
    if (! isClosing)
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<QelAudioProcessorEditor> (this), close]
                                         {
                                             if (auto* editor = safeThis.getComponent())
                                                 (editor->*close)(); });

    return false;
}

//==============================================================================
// The editor watches only the call-out boxes it opens (the preset browser and the state menu).
void QelAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    // During teardown the destructor manages the boxes itself.
    if (isClosing)
        return;

    // Clears only the pointer of the box being deleted, so the other box stays tracked.
    if (&component == presetBrowserBox.getComponent())
        presetBrowserBox = nullptr;
    else if (&component == stateMenuBox.getComponent())
        stateMenuBox = nullptr;

    // Whichever box went, the hover lock is released.
    clearMenuHoverLock();
}

void QelAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (isClosing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // The box is hiding itself inside JUCE's dismissal; release the hover lock once that is done.
    juce::Timer::callAfterDelay (1, [safeThis = juce::Component::SafePointer<QelAudioProcessorEditor> (this)]
                                 {
                                     if (safeThis != nullptr && ! safeThis->isClosing)
                                         safeThis->clearMenuHoverLock(); });
}

int QelAudioProcessorEditor::liveSlot() const
{
    // Reads the compare slots each time, so it always matches the processor's live slot.
    return compareSlots.liveSlot();
}
