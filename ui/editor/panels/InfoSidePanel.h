#pragma once

#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/InfoPanel.h"

#include <functional>

/** The info panel on the left: MANUAL and WEBSITE open the maker's pages in the default web
    browser, SHORTCUTS turns the keyboard shortcuts on and off and lights up while they are on.
    Its buttons report their clicks to the listener it is given, which hands them to handleClick
    (after its click flash). */
class InfoSidePanel : public InfoPanel
{
public:
    /** shortcutsEnabled reads the shortcut switch and setShortcutsEnabled sets it. */
    InfoSidePanel (juce::Button::Listener& clickListener, std::function<bool()> shortcutsEnabled,
                   std::function<void (bool)> setShortcutsEnabled);
    ~InfoSidePanel() override;

    /** Acts on a click of one of this panel's buttons and returns true; false for any other. */
    bool handleClick (juce::Button& button);

    /** SHORTCUTS takes the switch's state and colours. */
    void refreshShortcutsButton();

    void resized() override;

    BarButton manualButton, websiteButton, shortcutsButton;

private:
    juce::Button::Listener& clickListener;
    std::function<bool()> shortcutsEnabled;
    std::function<void (bool)> setShortcutsEnabled;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoSidePanel)
};
