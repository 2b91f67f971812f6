// How the editor keeps up with the processor: the parameter listener (any thread), the
// asynchronous update that does the work on the message thread, and the refresh operations.
#include "ui/editor/QelAudioProcessorEditor.h"

#include "engine/parameters/ParameterIds.h"

//==============================================================================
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
