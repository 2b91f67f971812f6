#include "ui/editor/panels/SidePanels.h"

#include "ui/editor/common/ControlSetup.h"
#include "ui/toolkit/UiFonts.h"
#include "ui/toolkit/VelquinLookAndFeels.h"

namespace
{
    constexpr int panelFadeMs = 150;

    // The click-away layer outlives the info panel's close by this long, so that a quick second
    // click lands on it instead of on the control below.
    constexpr int clickAwayLingerMs = 220;

    constexpr float advancedButtonFontHeight = 23.0f;
} // namespace

SidePanels::SidePanels (juce::Component& info, juce::Component& advanced, juce::Component& tuning, DialogTracker& dialogTracker,
                        const bool& windowIsClosing, std::function<void()> restack)
    : infoPanelToggle ({})
    , advancedPanelButton ("+", UiFonts::montserratMedium (advancedButtonFontHeight))
    , infoPanel (info)
    , advancedPanel (advanced)
    , tuningPanel (tuning)
    , dialogs (dialogTracker)
    , isClosing (windowIsClosing)
    , updateOverlayOrder (std::move (restack))
{
    infoPanelClickAway.setComponentID ("infoPanelClickAway");
    infoPanelClickAway.onMouseDown = [this]
    {
        if (! isClosing && dialogs.openDialogCount() <= 0 && infoPanel.isVisible())
            toggleInfoPanel();
    };

    infoPanelToggle.setComponentID ("infoPanelToggle");
    for (auto colourId : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                           juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        infoPanelToggle.setColour (colourId, juce::Colours::transparentBlack);
    ControlSetup::refuseKeyboardFocus (infoPanelToggle);
    hitboxLookAndFeel = makeHitboxLookAndFeel();
    infoPanelToggle.setLookAndFeel (hitboxLookAndFeel.get());
    infoPanelToggle.onClick = [this]
    { toggleInfoPanel(); };

    advancedPanelButton.setComponentID ("advancedPanelButton");
    advancedPanelButton.onClick = [this]
    { toggleAdvancedPanel(); };
}

SidePanels::~SidePanels()
{
    infoPanelToggle.onClick = nullptr;
    infoPanelClickAway.onMouseDown = nullptr;
    advancedPanelButton.onClick = nullptr;
    infoPanelToggle.setLookAndFeel (nullptr);
}

//==============================================================================
// A panel's first opening shows it at once (its alpha is still 1); after a completed fade-out
// has left it at alpha 0, the animator fades it in.
void SidePanels::fadePanelIn (juce::Component& panel)
{
    panel.toFront (false);
    panel.setVisible (true);
    panelAnimator.fadeIn (&panel, panelFadeMs);
}

void SidePanels::fadePanelOut (juce::Component& panel)
{
    panelAnimator.fadeOut (&panel, panelFadeMs);
}

void SidePanels::toggleInfoPanel()
{
    if (infoPanel.isVisible())
    {
        fadePanelOut (infoPanel);

        // The layer is a member of this part: while it exists, so do the part and its window.
        juce::Timer::callAfterDelay (clickAwayLingerMs, [this, layer = juce::Component::SafePointer<juce::Component> (&infoPanelClickAway)]
                                     {
                                         if (layer != nullptr && ! isClosing && ! infoPanel.isVisible())
                                             layer->setVisible (false); });
    }
    else
    {
        infoPanelClickAway.setVisible (true);
        fadePanelIn (infoPanel);
    }

    updateOverlayOrder();
}

void SidePanels::toggleAdvancedPanel()
{
    const auto open = advancedPanelButton.getToggleState();
    advancedPanelButton.setButtonText (open ? "-" : "+");

    if (open)
        fadePanelIn (advancedPanel);
    else
        fadePanelOut (advancedPanel);

    updateOverlayOrder();
}

void SidePanels::toggleTuningPanel()
{
    tuningIsOpen = ! tuningIsOpen;
    tuningPanel.setVisible (tuningIsOpen);

    if (tuningIsOpen)
        tuningPanel.toFront (false);

    updateOverlayOrder();
}

bool SidePanels::handleClick (juce::Button& button) const
{
    return &button == &advancedPanelButton;
}
