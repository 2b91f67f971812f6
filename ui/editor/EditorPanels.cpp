// The stacking of the side panels with the overlays, call-outs and dialogs, and the flashes over
// the slot buttons and the preset name.
#include "ui/editor/QelAudioProcessorEditor.h"

// From the top: an open dialog; the info panel with its click-away layer right below it; the
// call-outs; the tuning panel; the advanced panel; the bypass veil; everything else.
void QelAudioProcessorEditor::updateOverlayOrder()
{
    auto& infoPanelClickAway = sidePanels->infoPanelClickAway;

    for (auto* c : std::initializer_list<juce::Component*> { &bypassVeil->bypassOverlay, advancedPanel.get(), tuningPanel.get() })
        if (c->isVisible())
            c->toFront (false);

    for (auto* box : { presetBrowserBox.getComponent(), stateMenuBox.getComponent() })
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
