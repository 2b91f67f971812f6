/*
 * Builds the info panel's three buttons and acts on their clicks. MANUAL and WEBSITE each open a
 * fixed page in the default browser. SHORTCUTS flips a switch kept outside the panel, read and
 * written only through the two functions it is given. The switch is read back after every flip and
 * at construction, so the button shows what the reader returns rather than what was asked for.
 */
#include "ui/editor/panels/InfoSidePanel.h"

#include "ui/editor/EditorConstants.h"
#include "ui/editor/common/ControlSetup.h"
#include "ui/editor/panels/ButtonColours.h"
#include "ui/toolkit/UiFonts.h"

namespace
{
    constexpr float panelButtonFontHeight = 15.0f;
} // namespace

InfoSidePanel::InfoSidePanel (juce::Button::Listener& listener, std::function<bool()> readsShortcutsEnabled,
                              std::function<void (bool)> setsShortcutsEnabled)
    : manualButton ("MANUAL", UiFonts::montserratMedium (panelButtonFontHeight))
    , websiteButton ("WEBSITE", UiFonts::montserratMedium (panelButtonFontHeight))
    , shortcutsButton ("SHORTCUTS", UiFonts::montserratMedium (panelButtonFontHeight))
    , clickListener (listener)
    , shortcutsEnabled (std::move (readsShortcutsEnabled))
    , setShortcutsEnabled (std::move (setsShortcutsEnabled))
{
    setComponentID ("infoPanel");
    setOpaque (false);
    manualButton.setComponentID ("manualButton");
    websiteButton.setComponentID ("websiteButton");
    shortcutsButton.setComponentID ("shortcutsButton");

    // All three buttons get the listener and the panel style; only MANUAL and WEBSITE get fixed
    // colours below, since SHORTCUTS takes its colours from the switch.
    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
    {
        addAndMakeVisible (*button);
        button->addListener (&clickListener);
        ControlSetup::applyPanelButtonStyle (*button);
    }

    for (auto* button : { &manualButton, &websiteButton })
        applyButtonColours (*button, panelButtonColours (false));

    // Safe to call here because both functions were moved in by the initialiser list before the
    // body runs.
    refreshShortcutsButton();
}

InfoSidePanel::~InfoSidePanel()
{
    for (auto* button : { &manualButton, &websiteButton, &shortcutsButton })
        button->removeListener (&clickListener);
}

bool InfoSidePanel::handleClick (juce::Button& button)
{
    if (&button == &manualButton)
        juce::URL (EditorConstants::manualsPageUrl).launchInDefaultBrowser();
    else if (&button == &websiteButton)
        juce::URL (EditorConstants::homePageUrl).launchInDefaultBrowser();
    else if (&button == &shortcutsButton)
    {
        // Negates what the reader returns now, for example on sends false, and then
        // refreshShortcutsButton reads the switch again.
        setShortcutsEnabled (! shortcutsEnabled());
        refreshShortcutsButton();
    }
    else
        return false;

    return true;
}

void InfoSidePanel::refreshShortcutsButton()
{
    const auto enabled = shortcutsEnabled();
    // dontSendNotification, so setting the state from code is not reported as a click.
    shortcutsButton.setToggleState (enabled, juce::dontSendNotification);
    applyButtonColours (shortcutsButton, panelButtonColours (enabled));
}

void InfoSidePanel::resized()
{
    // Same x and size as the advanced panel's buttons and 40 apart, but starting lower, at 152.
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);
}
