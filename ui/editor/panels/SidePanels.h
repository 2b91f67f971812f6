#pragma once

#include "ui/editor/common/DialogTracker.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/InfoPanelToggleHitboxButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** Opens and closes the three side panels: the info panel from the logo's hit-box (a click
    anywhere else closes it again, through a transparent layer under it), the advanced panel from
    "+", and the tuning panel, which covers the advanced one, without a fade. The info and
    advanced panels fade in and out; a fade that is still running when the window closes has to
    be cancelled through panelAnimator.

    It owns the hit-box, the click-away layer and "+", which the window adds to itself among its
    other children; the panels are the window's. */
class SidePanels
{
public:
    /** updateOverlayOrder re-stacks the window's layers after every opening or closing; isClosing
        is the window's flag that its delayed calls test. */
    SidePanels (juce::Component& infoPanel, juce::Component& advancedPanel, juce::Component& tuningPanel,
                DialogTracker& dialogs, const bool& isClosing, std::function<void()> updateOverlayOrder);
    ~SidePanels();

    void toggleInfoPanel();

    /** Opens or closes the advanced panel as "+" now says. */
    void toggleAdvancedPanel();
    void toggleTuningPanel();

    bool tuningPanelOpen() const noexcept { return tuningIsOpen; }

    /** True for "+", which acts through its onClick. */
    bool handleClick (juce::Button& button) const;

    InfoPanelToggleHitboxButton infoPanelToggle;
    InfoPanelClickAwayOverlay infoPanelClickAway;
    BarButton advancedPanelButton;
    juce::ComponentAnimator panelAnimator;

private:
    void fadePanelIn (juce::Component& panel);
    void fadePanelOut (juce::Component& panel);

    juce::Component& infoPanel;
    juce::Component& advancedPanel;
    juce::Component& tuningPanel;
    DialogTracker& dialogs;
    const bool& isClosing;
    std::function<void()> updateOverlayOrder;

    std::unique_ptr<juce::LookAndFeel> hitboxLookAndFeel;
    bool tuningIsOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SidePanels)
};
