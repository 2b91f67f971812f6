/*
 * Shapes one reusable white overlay like the clicked button, moves it onto that button's parent
 * when the parent differs, flashes it, and then raises any open dialog back above it.
 */
#include "ui/editor/common/ClickFlash.h"

#include "ui/toolkit/BarButton.h"

ClickFlash::ClickFlash (juce::Component& parentForLooseButtons, DialogTracker& dialogTracker)
    : fallbackParent (parentForLooseButtons)
    , dialogs (dialogTracker)
{
}

void ClickFlash::flashButton (juce::Button* button, float strength, int repeats)
{
    if (button == nullptr)
        return;

    clickFlash.fillColour = juce::Colours::white;

    // A bar button lends its own corner radius and rounded corners; any other button gets a radius
    // of 12 with all four corners rounded.
    if (auto* barButton = dynamic_cast<BarButton*> (button))
    {
        const auto corners = barButton->getRoundedCorners();
        clickFlash.cornerRadius = barButton->getCornerRadius();
        clickFlash.roundTopLeft = corners.topLeft;
        clickFlash.roundTopRight = corners.topRight;
        clickFlash.roundBottomLeft = corners.bottomLeft;
        clickFlash.roundBottomRight = corners.bottomRight;
    }
    else
    {
        clickFlash.cornerRadius = 12.0f;
        clickFlash.roundTopLeft = clickFlash.roundTopRight = clickFlash.roundBottomLeft = clickFlash.roundBottomRight = true;
    }

    // A button with no parent flashes on the fallback parent.
    auto* parent = button->getParentComponent() != nullptr ? button->getParentComponent() : &fallbackParent;

    // Re-parented only when the parent differs, so repeated flashes on one panel leave the overlay
    // where it is.
    if (clickFlash.getParentComponent() != parent)
    {
        if (auto* oldParent = clickFlash.getParentComponent())
            oldParent->removeChildComponent (&clickFlash);

        parent->addAndMakeVisible (clickFlash);
    }

    clickFlash.setBounds (button->getBounds());
    // toFront put the overlay above everything on its parent, so the open dialog is raised again
    // afterwards to stay above the flash.
    clickFlash.toFront (false);
    clickFlash.flash (60, 260, juce::jlimit (0.0f, 1.0f, strength), repeats);
    dialogs.bringOpenDialogToFront();
}
