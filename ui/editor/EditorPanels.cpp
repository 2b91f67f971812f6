// The stacking of the side panels with the overlays, call-outs and dialogs.
#include "ui/editor/QelAudioProcessorEditor.h"

// From the top: an open dialog; the info panel with its click-away layer right below it; the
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
