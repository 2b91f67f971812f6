// The side panels (info, advanced, tuning), their stacking with the overlays, call-outs and
// dialogs, and the flashes over the slot buttons and the preset name.
#include "ui/editor/QelAudioProcessorEditor.h"

namespace
{
    constexpr int panelFadeMs = 150;

    // The click-away layer outlives the info panel's close by this long, so that a quick second
    // click lands on it instead of on the control below.
    constexpr int clickAwayLingerMs = 220;
} // namespace

//==============================================================================
ButtonColours panelButtonColours (bool on)
{
    if (on)
        return { juce::Colour (0xffd368ac), juce::Colours::white, juce::Colour (0xffdc91c2) };

    return { juce::Colour (0xff2d2d2d), juce::Colours::white, juce::Colour (0xff4c4c4c) };
}

ButtonColours toggleButtonColours (bool on)
{
    if (on)
        return { juce::Colour (0xffec5a37), juce::Colours::white, juce::Colour (0xfff07b5f) };

    return { juce::Colour (0xff2d2d2d), juce::Colours::white, juce::Colour (0xff4c4c4c) };
}

ButtonColours clipModeColours (int index)
{
    switch (index)
    {
        case 1:
            return { juce::Colour (0xffec5a37), juce::Colours::white, juce::Colour (0xfff07b5f) };
        case 2:
            return { juce::Colours::white, juce::Colour (0xffec5a37), juce::Colour (0xfff49c87) };
        default:
            return { juce::Colour (0xff2d2d2d), juce::Colours::white, juce::Colour (0xff4c4c4c) };
    }
}

//==============================================================================
// A panel's first opening shows it at once (its alpha is still 1); after a completed fade-out
// has left it at alpha 0, the animator fades it in.
void QelAudioProcessorEditor::fadePanelIn (juce::Component& panel)
{
    panel.toFront (false);
    panel.setVisible (true);
    panelAnimator.fadeIn (&panel, panelFadeMs);
}

void QelAudioProcessorEditor::fadePanelOut (juce::Component& panel)
{
    panelAnimator.fadeOut (&panel, panelFadeMs);
}

void QelAudioProcessorEditor::toggleInfoPanel()
{
    if (infoPanel.isVisible())
    {
        fadePanelOut (infoPanel);

        juce::Timer::callAfterDelay (clickAwayLingerMs, [safeThis = juce::Component::SafePointer<QelAudioProcessorEditor> (this)]
                                     {
                                         if (safeThis != nullptr && ! safeThis->isClosing && ! safeThis->infoPanel.isVisible())
                                             safeThis->infoPanelClickAway.setVisible (false); });
    }
    else
    {
        infoPanelClickAway.setVisible (true);
        fadePanelIn (infoPanel);
    }

    updateOverlayOrder();
}

void QelAudioProcessorEditor::toggleAdvancedPanel()
{
    const auto open = advancedPanelButton.getToggleState();
    advancedPanelButton.setButtonText (open ? "-" : "+");

    if (open)
        fadePanelIn (advancedPanel);
    else
        fadePanelOut (advancedPanel);

    updateOverlayOrder();
}

void QelAudioProcessorEditor::toggleTuningPanel()
{
    tuningPanelOpen = ! tuningPanelOpen;
    tuningPanel.setVisible (tuningPanelOpen);

    if (tuningPanelOpen)
        tuningPanel.toFront (false);

    updateOverlayOrder();
}

// From the top: an open dialog; the info panel with its click-away layer right below it; the
// call-outs; the tuning panel; the advanced panel; the bypass veil; everything else.
void QelAudioProcessorEditor::updateOverlayOrder()
{
    for (auto* c : std::initializer_list<juce::Component*> { &bypassOverlay, &advancedPanel, &tuningPanel })
        if (c->isVisible())
            c->toFront (false);

    for (auto* box : { presetBrowserBox.getComponent(), stateMenuBox.getComponent() })
        if (box != nullptr && box->isShowing())
            box->toFront (true);

    if (infoPanelClickAway.isVisible())
        infoPanelClickAway.toFront (false);

    if (infoPanel.isVisible())
    {
        infoPanel.toFront (false);

        if (infoPanelClickAway.isVisible())
            infoPanelClickAway.toBehind (&infoPanel);
    }

    dialogTracker.bringOpenDialogToFront();
}

//==============================================================================
void QelAudioProcessorEditor::flashSlotButton (int slot)
{
    clickFlash.flashButton (slot == 0 ? &slotAButton : &slotBButton, 0.4f, 2);
}

void QelAudioProcessorEditor::flashPresetLoad()
{
    presetLoadFlash.setBounds (presetDisplay.getBounds());
    presetLoadFlash.toFront (false);
    presetLoadFlash.flash (50, 300, 0.4f, 1);
    dialogTracker.bringOpenDialogToFront();
}

//==============================================================================
void QelAudioProcessorEditor::refreshShortcutsButton()
{
    const auto enabled = audioProcessor.areShortcutsEnabled();
    shortcutsButton.setToggleState (enabled, juce::dontSendNotification);
    applyButtonColours (shortcutsButton, panelButtonColours (enabled));
}
