#include "ui/toolkit/InfoPanel.h"

#include "ui/toolkit/PanelPainter.h"

void InfoPanel::paint (juce::Graphics& g)
{
    auto style = defaultPanelStyle();
    style.cornerRadius = 12.0f;
    drawStandardPanel (g, getLocalBounds().toFloat(), style);
}

InfoPanelClickAwayOverlay::InfoPanelClickAwayOverlay()
{
    setOpaque (false);
    setInterceptsMouseClicks (true, false);
    setMouseClickGrabsKeyboardFocus (false);
}

void InfoPanelClickAwayOverlay::mouseDown (const juce::MouseEvent&)
{
    // Closing the panel may hide or remove this layer, so the callback runs from a copy.
    if (auto callback = onMouseDown)
        callback();
}
