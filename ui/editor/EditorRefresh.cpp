// How the editor keeps up with the processor: the parameter listener (any thread), the
// asynchronous update that does the work on the message thread, and the refresh operations.
#include "ui/editor/QelAudioProcessorEditor.h"

#include "engine/parameters/ParameterIds.h"

namespace
{
    // The bypass veil fades in and out over the same time.
    constexpr int bypassFadeMs = 150;
} // namespace

//==============================================================================
// Runs on the thread that changed the parameter, the audio thread included: atomics, one hash
// lookup in a map that is never written after construction, and the update trigger. With an
// update already pending the trigger is a single compare-and-set.
void QelAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    // Bypass returns early, so its changes never reach the tracked-parameter check below.
    if (parameterID == ParameterIds::bypassOn)
    {
        bypassActive.store (newValue > 0.5f);
        bypassStateChanged.store (true);
        triggerAsyncUpdate();
        return;
    }

    // No return here: the same id is still looked up among the tracked parameters below.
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

    // Only tracked parameters can change the dirty marker; any other id ends here.
    if (trackedParameterIndex.find (parameterID) == trackedParameterIndex.end())
        return;

    // The name is refreshed only when copyLiveSlotDirtyFlag returns true.
    if (slotCopies.copyLiveSlotDirtyFlag())
        requestDisplayRefresh();
}

void QelAudioProcessorEditor::handleAsyncUpdate()
{
    // A closing editor does nothing, and the pending flags stay set.
    if (isClosing)
        return;

    // Each flag is read and cleared in one step, and every writer sets its flag before triggering,
    // so a change that arrives during this update starts another update instead of being lost.
    if (bypassStateChanged.exchange (false))
    {
        const auto bypassed = bypassActive.load();

        // A bypass that went on and off again before this update leaves the veil alone.
        if (bypassed != shownBypassState)
            showBypassState (bypassed);
    }

    // The remaining refreshes run in a fixed order, and each runs only when its own flag was set.
    if (clipButtonNeedsRefresh.exchange (false))
        refreshClipModeButton();

    if (toggleButtonsNeedRefresh.exchange (false))
        refreshToggleButtons();

    if (displayNeedsRefresh.exchange (false))
        refreshPresetDisplay();
}

void QelAudioProcessorEditor::showBypassState (bool bypassed)
{
    // The state is recorded first, so the next update compares against what is now shown.
    shownBypassState = bypassed;

    if (bypassed)
    {
        // Rises from wherever a running fade-out has left it.
        bypassOverlay.fadeOutMs = 0;
        // The veil rises to EditorConstants::bypassVeilAlpha and stays there.
        bypassOverlay.fadeInAndHold (bypassFadeMs, EditorConstants::bypassVeilAlpha);
    }
    else
    {
        bypassOverlay.fadeOutAndHide (bypassFadeMs);
    }

    updateOverlayOrder();
}

void QelAudioProcessorEditor::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only broadcasts from this editor's processor are handled; any other source is ignored.
    if (source != static_cast<juce::ChangeBroadcaster*> (&audioProcessor))
        return;

    updateOverlayOrder();
    refreshClipModeButton();
    refreshToggleButtons();

    // The name is refreshed only when copyLiveSlotDirtyFlag returns true.
    if (slotCopies.copyLiveSlotDirtyFlag())
        refreshPresetDisplay();

    repaint();
}

//==============================================================================
void QelAudioProcessorEditor::requestDisplayRefresh()
{
    // The flag is set before the trigger, so handleAsyncUpdate always finds it set when it runs.
    displayNeedsRefresh.store (true);
    triggerAsyncUpdate();
}

//==============================================================================
void QelAudioProcessorEditor::refreshPresetDisplay()
{
    const auto slot = liveSlot();
    auto id = slotCopies.slotPresetIdCopy (slot);

    // An empty id is replaced by the catalogue's default and stored in the slot, so the next
    // refresh finds it already there.
    if (id.isEmpty())
    {
        if (! presetListScanned)
            scanPresets();

        id = PresetCatalogue::findDefaultPresetId (presetList);
        slotCopies.setSlotPresetIdCopy (slot, id);
    }

    auto text = PresetCatalogue::displayNameForId (id);

    // A dirty slot adds the marker: a preset shown as "Lead" becomes " Lead * ".
    if (slotCopies.slotDirtyCopy (slot))
        text << " *";

    presetDisplay.setButtonText (" " + text + " ");
}

void QelAudioProcessorEditor::refreshToggleButtons()
{
    const auto trafoOn = isParameterOn (ParameterIds::trafoOn);
    applyButtonColours (trafoButton, toggleButtonColours (trafoOn));

    const auto tonePost = isParameterOn (ParameterIds::tonePost);
    toneButton.setButtonText (tonePost ? "TONE: POST" : "TONE: PRE");
    applyButtonColours (toneButton, toggleButtonColours (tonePost));

    // These three values come from the processor's tuning atomics, not from the parameter tree.
    const auto v3On = audioProcessor.getTuning().v3Enabled.load();
    v3Button.setButtonText (v3On ? "V3 ON" : "V3 OFF");
    applyButtonColours (v3Button, toggleButtonColours (v3On));

    // dontSendNotification keeps this update from reaching the knob's listeners as if it were a
    // user change.
    v3AmountKnob.setValue (audioProcessor.getTuning().v3Amount.load(), juce::dontSendNotification);

    const auto tanh27On = audioProcessor.getTuning().tanh27Enabled.load();
    tanh27Button.setButtonText (tanh27On ? "TANH27 ON" : "TANH27");
    applyButtonColours (tanh27Button, toggleButtonColours (tanh27On));
}

void QelAudioProcessorEditor::refreshClipModeButton()
{
    // The choice index picks the caption and colours directly: 0 is OFF, 1 SAFE, 2 AGGRO.
    static constexpr const char* captions[] { "OFF", "SAFE", "AGGRO" };

    const auto index = ControlSetup::getChoiceIndex (audioProcessor.parameters, ParameterIds::clipMode);
    clipModeButton.setButtonText (captions[index]);
    applyButtonColours (clipModeButton, clipModeColours (index));
}

void QelAudioProcessorEditor::applyButtonColours (BarButton& button, const ButtonColours& colours)
{
    button.setCustomColours (colours.background, colours.text);
    // The hover colour is stored on the button as an int ARGB property named "hoverARGB".
    button.getProperties().set ("hoverARGB", (int) colours.hover.getARGB());
    button.repaint();
}

bool QelAudioProcessorEditor::isParameterOn (const juce::String& parameterID) const
{
    // A missing parameter reads as off; a present one is on above half its normalised range.
    if (auto* parameter = audioProcessor.parameters.getParameter (parameterID))
        return parameter->getValue() > 0.5f;

    return false;
}
