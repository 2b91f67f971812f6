#include "ui/editor/QelAudioProcessorEditor.h"

#include "engine/parameters/ParameterIds.h"
#include "resources/EmbeddedResources.h"
#include "ui/editor/ProcessorMeterSource.h"
#include "ui/editor/common/ControlSetup.h"
#include "ui/toolkit/UiFonts.h"

using namespace ControlSetup;

namespace
{
    constexpr float barFontHeight = 18.0f;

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
    , presetList (presetManager)
    , calloutBoxes (std::make_unique<CalloutBoxes> (*this, *this))
    , presetBar (compareSlots, presetManager, slotCopies, presetList, dialogTracker)
    , presetBrowser (compareSlots, slotCopies, presetList, *calloutBoxes, presetBar.prevPresetButton, presetBar.presetDisplay,
                     presetBar.nextPresetButton, isClosing)
    , presetSaveDelete (compareSlots, presetManager, slotCopies, presetList, dialogTracker)
{
    // The edges between the parts, and from the parts to the window.
    presetBar.onLoadBegins = [this]
    { presetBrowser.closeIfOpen(); };
    presetBar.requestDisplayRefresh = [this]
    { requestDisplayRefresh(); };
    presetBar.refreshPanelButtons = [this]
    {
        refreshClipModeButton();
        refreshToggleButtons();
    };

    presetBrowser.onOpening = [this]
    { slotControls->closeStateMenu(); };
    presetBrowser.onShown = [this]
    { updateOverlayOrder(); };
    presetBrowser.onPresetChosen = [this] (const juce::String& id)
    { presetBar.loadListedPreset (id); };
    presetBrowser.onSaveChosen = [this]
    { presetSaveDelete.showSavePresetDialog(); };
    presetBrowser.onDeleteChosen = [this]
    { presetSaveDelete.showDeletePresetDialog(); };

    presetSaveDelete.onOpening = [this]
    { slotControls->closeStateMenu(); };
    presetSaveDelete.loadPreset = [this] (const juce::String& id)
    { presetBar.loadPreset (id); };
    presetSaveDelete.refreshPresetDisplay = [this]
    { presetBar.refreshPresetDisplay(); };

    setLookAndFeel (&phatLookAndFeel);

    // A, B and the state menu; what they change beyond the slots reaches the preset bar, the
    // browser and the stacking through these callbacks.
    slotControls = std::make_unique<SlotControls> (compareSlots, slotCopies, clickFlash, *calloutBoxes, *this, isClosing,
                                                   UiFonts::montserratMedium (barFontHeight));
    slotControls->syncSlotFromProcessor = [this] (int slot)
    { presetBar.syncSlotFromProcessor (slot); };
    slotControls->refreshPresetDisplay = [this]
    { presetBar.refreshPresetDisplay(); };
    slotControls->closePresetBrowser = [this]
    { presetBrowser.closeIfOpen(); };
    slotControls->updateOverlayOrder = [this]
    { updateOverlayOrder(); };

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

    updateOverlayOrder();
    refreshClipModeButton();
    refreshToggleButtons();

    keyListener = std::make_unique<InfoKeyListener> (*this, &QelAudioProcessorEditor::commandForShortcut,
                                                     [&shortcuts = audioProcessor]
                                                     { return shortcuts.areShortcutsEnabled(); });
    addKeyListener (keyListener.get());

    listenToParameters();
    setSize (EditorGeometry::editorWidth, EditorGeometry::editorHeight);
}

QelAudioProcessorEditor::~QelAudioProcessorEditor()
{
    isClosing = true;

    slotControls->closeStateMenu();

    // Running fades jump to their end, which also deletes their proxy components.
    sidePanels->panelAnimator.cancelAllAnimations (true);
    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (true);

    cancelPendingUpdate();

    // An embedded dialog still open goes now, with the editor, not later from the message loop
    // (by then the host may have unloaded the plug-in).
    dialogTracker.freeOpenDialogs();

    // The window takes itself off the bar buttons it listens to; the panel parts do so for theirs.
    for (auto* button : { &presetBar.prevPresetButton, &presetBar.nextPresetButton, &presetBar.presetDisplay,
                          &slotControls->slotAButton, &slotControls->slotBButton, &sidePanels->advancedPanelButton })
        button->removeListener (this);

    audioProcessor.removeChangeListener (this);

    for (const auto& id : trackedParameterIds)
        audioProcessor.parameters.removeParameterListener (id, this);

    audioProcessor.parameters.removeParameterListener (ParameterIds::bypassOn, this);

    if (keyListener != nullptr)
    {
        removeKeyListener (keyListener.get());
        keyListener.reset();
    }

    // Its box lets go of the listener and the call-out look-and-feel as it closes.
    presetBrowser.closeIfOpen();

    calloutBoxes.reset();
    setLookAndFeel (nullptr);
}

//==============================================================================
void QelAudioProcessorEditor::buildMainKnobs()
{
    mainControls = std::make_unique<MainControls> (audioProcessor.parameters, *this,
                                                   std::make_unique<ProcessorMeterSource> (audioProcessor));
}

void QelAudioProcessorEditor::buildAdvancedPanel()
{
    advancedPanel = std::make_unique<AdvancedPanel> (audioProcessor.parameters, *this);
    addChildComponent (*advancedPanel);
}

// Every new editor starts the transformer drive at 100 %; the V3 amount knob shows the
// processor's value once the toggle buttons are refreshed.
void QelAudioProcessorEditor::buildTuningPanel()
{
    tuningPanel = std::make_unique<TuningPanel> (audioProcessor.getTuning(), *this);
    addChildComponent (*tuningPanel);
}

// The panel on the left, the layer that closes it on a click elsewhere, and the invisible
// hit-box over the logo that opens and closes it; the part that opens and closes all three panels.
void QelAudioProcessorEditor::buildInfoPanel()
{
    infoPanel = std::make_unique<InfoSidePanel> (
        *this,
        [&shortcuts = audioProcessor]
        { return shortcuts.areShortcutsEnabled(); },
        [&shortcuts = audioProcessor] (bool enabled)
        { shortcuts.setShortcutsEnabled (enabled); });
    addChildComponent (*infoPanel);

    sidePanels = std::make_unique<SidePanels> (*infoPanel, *advancedPanel, *tuningPanel, dialogTracker, isClosing,
                                               [this]
                                               { updateOverlayOrder(); });
    addChildComponent (sidePanels->infoPanelClickAway);
    addAndMakeVisible (sidePanels->infoPanelToggle);
}

// "<", the preset name, ">", A, B, "+" and BYP, each button shaped where it meets its neighbours.
void QelAudioProcessorEditor::buildPresetBar()
{
    constexpr BarButton::RoundedCorners leftEnd { true, false, true, false };
    constexpr BarButton::RoundedCorners rightEnd { false, true, false, true };
    constexpr BarButton::RoundedCorners allCorners {};

    setUpBarButton (presetBar.prevPresetButton, false, leftEnd, barCornerRadius);
    setUpBarButton (presetBar.nextPresetButton, false, rightEnd, barCornerRadius);

    // A plain rectangle between the arrows.
    setUpBarButton (presetBar.presetDisplay, false, { false, false, false, false }, 0.0f);

    setUpBarButton (slotControls->slotAButton, false, leftEnd, barCornerRadius);
    setUpBarButton (slotControls->slotBButton, false, rightEnd, barCornerRadius);

    setUpBarButton (sidePanels->advancedPanelButton, true, allCorners, barCornerRadius);

    // BYP ends the bar, with the veil right above it.
    bypassVeil = std::make_unique<BypassVeil> (audioProcessor.parameters, *this, *this, [this]
                                               { updateOverlayOrder(); });
}

// The bypass state as the veil shows it, the preset-load flash, and the meter on top of the stack.
void QelAudioProcessorEditor::buildOverlays()
{
    bypassActive = bypassVeil->shownBypassState();

    addChildComponent (presetBar.presetLoadFlash);

    addAndMakeVisible (mainControls->levelMeter);
}

// The editor's copies of the slots' preset ids and flags. Empty preset ids get the catalogue's
// default, written back to the processor; a slot without a baseline gets one.
void QelAudioProcessorEditor::buildSlotState()
{
    presetList.scanPresets();

    for (int slot = 0; slot < 2; ++slot)
        slotCopies.adoptSlotStatus (slot);

    if (slotCopies.slotPresetIdCopy (0).isEmpty() || slotCopies.slotPresetIdCopy (1).isEmpty())
    {
        const auto defaultId = presetList.defaultPresetId();

        for (int slot = 0; slot < 2; ++slot)
            if (slotCopies.slotPresetIdCopy (slot).isEmpty())
                slotCopies.setSlotPresetIdCopy (slot, defaultId);

        compareSlots.setSlotPresetPath (0, slotCopies.slotPresetIdCopy (0));
        compareSlots.setSlotPresetPath (1, slotCopies.slotPresetIdCopy (1));
    }

    // Each sync ends by showing the live slot's preset name.
    presetBar.syncSlotFromProcessor (0);
    presetBar.syncSlotFromProcessor (1);
}

// Last of the construction: from here on the listener may run on any thread, and everything it
// touches exists. The index is never changed again.
void QelAudioProcessorEditor::listenToParameters()
{
    const auto& trackedIds = compareSlots.getTrackedParamIds();
    trackedParameterIds.assign (std::begin (trackedIds), std::end (trackedIds));

    for (int i = 0; i < (int) trackedParameterIds.size(); ++i)
        trackedParameterIndex.emplace (trackedParameterIds[(size_t) i], i);

    for (const auto& id : trackedParameterIds)
        if (audioProcessor.parameters.getParameter (id) != nullptr)
            audioProcessor.parameters.addParameterListener (id, this);

    if (audioProcessor.parameters.getParameter (ParameterIds::bypassOn) != nullptr)
        audioProcessor.parameters.addParameterListener (ParameterIds::bypassOn, this);
}

//==============================================================================
void QelAudioProcessorEditor::setUpBarButton (BarButton& button, bool clickingTogglesState, BarButton::RoundedCorners corners,
                                              float cornerRadius)
{
    ControlSetup::setUpBarButton (button, *this, *this, clickingTogglesState, corners, cornerRadius);
}

//==============================================================================
void QelAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImage (backgroundImage, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
}

void QelAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    const auto bar = EditorGeometry::presetBar (w);
    presetBar.prevPresetButton.setBounds (bar.previous);
    bypassVeil->bypassButton.setBounds (bar.bypass);
    sidePanels->advancedPanelButton.setBounds (bar.advanced);
    slotControls->slotBButton.setBounds (bar.slotB);
    slotControls->slotAButton.setBounds (bar.slotA);
    presetBar.nextPresetButton.setBounds (bar.next);
    presetBar.presetDisplay.setBounds (bar.name);

    mainControls->resized();

    sidePanels->infoPanelToggle.setBounds (EditorGeometry::logoArea);

    // Each panel lays out its own children.
    infoPanel->setBounds (8, 72, 240, 288);
    advancedPanel->setBounds (504, 72, 240, 296);
    tuningPanel->setBounds (advancedPanel->getBounds());

    mainControls->levelMeter.setBounds (EditorGeometry::levelMeter);
    bypassVeil->bypassOverlay.setBounds (0, EditorGeometry::headerHeight, w, juce::jmax (h - EditorGeometry::headerHeight, 0));
    sidePanels->infoPanelClickAway.setBounds (0, 0, w, h);

    dialogTracker.fitOpenDialogToParent();
}

//==============================================================================
void QelAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (button != &presetBar.presetDisplay && dynamic_cast<BarButton*> (button) != nullptr)
        clickFlash.flashButton (button, 0.4f);

    if (button == nullptr || presetBar.handleClick (*button) || presetBrowser.handleClick (*button)
        || slotControls->handleClick (*button))
        return;

    // Then the panel parts in turn, until one owns the button. A part that is still being made may
    // already report the first sync of its attachments as a click: that click gets its flash and
    // nothing more.
    const auto handledBy = [button] (const auto& part)
    { return part != nullptr && part->handleClick (*button); };

    [[maybe_unused]] const auto handled = handledBy (infoPanel) || handledBy (advancedPanel) || handledBy (tuningPanel)
                                       || handledBy (sidePanels) || handledBy (bypassVeil);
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

//==============================================================================
// The editor watches only the call-out boxes it opens (the preset browser and the state menu).
void QelAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (isClosing)
        return;

    slotControls->forgetStateMenuBox (component);
    presetBrowser.calloutBeingDeleted (component);
}

void QelAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (isClosing || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    // The box is hiding itself inside JUCE's dismissal; release the hover lock once that is done.
    juce::Timer::callAfterDelay (1, [safeThis = juce::Component::SafePointer<QelAudioProcessorEditor> (this)]
                                 {
                                     if (safeThis != nullptr && ! safeThis->isClosing)
                                         safeThis->presetBrowser.clearMenuHoverLock(); });
}

//==============================================================================
// Keyboard shortcuts and the editor commands they send. The shortcut keys act only while the
// processor's shortcut switch is on; G (the tuning panel) acts always. No key acts while a text
// field has the focus, so typing a value or a preset name never triggers anything.
int QelAudioProcessorEditor::commandForShortcut (const juce::KeyPress& key)
{
    const auto asInt = [] (CommandIds command)
    { return static_cast<int> (command); };

    // Letters count by the character typed, whatever modifiers are held; the arrows need Shift.
    switch (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()))
    {
        case 'i':
            return asInt (CommandIds::toggleAdvancedPanel);
        case 'a':
            return asInt (CommandIds::toggleSlot);
        case 'b':
            return asInt (CommandIds::toggleBypass);
        case 'c':
            return asInt (CommandIds::copySlotToOther);
        case 'm':
            return asInt (CommandIds::toggleTrafo);
        case 'p':
            return asInt (CommandIds::togglePresetBrowser);
        default:
            break;
    }

    if (key.getModifiers().isShiftDown())
    {
        if (key.getKeyCode() == juce::KeyPress::rightKey)
            return asInt (CommandIds::nextPreset);

        if (key.getKeyCode() == juce::KeyPress::leftKey)
            return asInt (CommandIds::previousPreset);
    }

    return 0;
}

bool QelAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (InfoKeyListener::isTextEditorFocused())
        return false;

    if (juce::CharacterFunctions::toLowerCase (key.getTextCharacter()) == 'g')
    {
        sidePanels->toggleTuningPanel();
        return true;
    }

    return false;
}

void QelAudioProcessorEditor::handleCommandMessage (int commandId)
{
    switch (static_cast<CommandIds> (commandId))
    {
        case CommandIds::toggleAdvancedPanel:
            // The same path as a click on "+": its listener flashes it and its onClick opens or
            // closes the panel, which applying the button's state once more leaves as it is.
            sidePanels->advancedPanelButton.setToggleState (! sidePanels->advancedPanelButton.getToggleState(),
                                                            juce::sendNotificationSync);
            sidePanels->toggleAdvancedPanel();
            break;

        case CommandIds::toggleSlot:
            slotControls->selectSlot (1 - compareSlots.liveSlot());
            break;

        case CommandIds::toggleBypass:
            ControlSetup::flipParameter (audioProcessor.parameters, ParameterIds::bypassOn);
            break;

        case CommandIds::toggleTrafo:
            ControlSetup::flipParameter (audioProcessor.parameters, ParameterIds::trafoOn);
            break;

        case CommandIds::copySlotToOther:
            slotControls->copyLiveSlotToOther();
            break;

        case CommandIds::togglePresetBrowser:
            presetBrowser.togglePresetBrowser();
            break;

        case CommandIds::nextPreset:
            buttonClicked (&presetBar.nextPresetButton);
            break;

        case CommandIds::previousPreset:
            buttonClicked (&presetBar.prevPresetButton);
            break;
    }
}

//==============================================================================
// How the editor keeps up with the processor: the parameter listener (any thread), the
// asynchronous update that does the work on the message thread, and the refresh operations.

// Runs on the thread that changed the parameter, the audio thread included: atomics, one hash
// lookup in a map that is never written after construction, and the update trigger. With an
// update already pending the trigger is a single compare-and-set.
void QelAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (parameterID == ParameterIds::bypassOn)
    {
        bypassActive.store (newValue > 0.5f);
        bypassStateChanged.store (true);
        triggerAsyncUpdate();
        return;
    }

    if (parameterID == ParameterIds::trafoOn || parameterID == ParameterIds::tonePost)
    {
        toggleButtonsNeedRefresh.store (true);
        triggerAsyncUpdate();
    }

    if (parameterID == ParameterIds::clipMode)
    {
        clipButtonNeedsRefresh.store (true);
        triggerAsyncUpdate();
    }

    if (trackedParameterIndex.find (parameterID) == trackedParameterIndex.end())
        return;

    if (slotCopies.copyLiveSlotDirtyFlag())
        requestDisplayRefresh();
}

void QelAudioProcessorEditor::handleAsyncUpdate()
{
    if (isClosing)
        return;

    if (bypassStateChanged.exchange (false))
    {
        const auto bypassed = bypassActive.load();

        // A bypass that went on and off again before this update leaves the veil alone.
        if (bypassed != bypassVeil->shownBypassState())
            bypassVeil->showBypassState (bypassed);
    }

    if (clipButtonNeedsRefresh.exchange (false))
        refreshClipModeButton();

    if (toggleButtonsNeedRefresh.exchange (false))
        refreshToggleButtons();

    if (displayNeedsRefresh.exchange (false))
        presetBar.refreshPresetDisplay();
}

void QelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source != static_cast<juce::ChangeBroadcaster*> (&audioProcessor))
        return;

    updateOverlayOrder();
    refreshClipModeButton();
    refreshToggleButtons();

    if (slotCopies.copyLiveSlotDirtyFlag())
        presetBar.refreshPresetDisplay();

    repaint();
}

//==============================================================================
void QelAudioProcessorEditor::requestDisplayRefresh()
{
    displayNeedsRefresh.store (true);
    triggerAsyncUpdate();
}

//==============================================================================
// The panels show what the parameters and the tuning values are now.
void QelAudioProcessorEditor::refreshToggleButtons()
{
    advancedPanel->refreshToggleButtons();
    tuningPanel->refreshToggleButtons();
}

void QelAudioProcessorEditor::refreshClipModeButton()
{
    advancedPanel->refreshClipModeButton();
}

//==============================================================================
// The stacking of the side panels with the overlays, call-outs and dialogs. From the top: an open dialog; the info panel with its click-away layer right below it; the
// call-outs; the tuning panel; the advanced panel; the bypass veil; everything else.
void QelAudioProcessorEditor::updateOverlayOrder()
{
    auto& infoPanelClickAway = sidePanels->infoPanelClickAway;

    for (auto* c : std::initializer_list<juce::Component*> { &bypassVeil->bypassOverlay, advancedPanel.get(), tuningPanel.get() })
        if (c->isVisible())
            c->toFront (false);

    for (auto* box : { presetBrowser.getBox(), slotControls->getStateMenuBox() })
        if (box != nullptr && box->isShowing())
            box->toFront (true);

    if (infoPanelClickAway.isVisible())
        infoPanelClickAway.toFront (false);

    if (infoPanel->isVisible())
    {
        infoPanel->toFront (false);

        if (infoPanelClickAway.isVisible())
            infoPanelClickAway.toBehind (infoPanel.get());
    }

    dialogTracker.bringOpenDialogToFront();
}
