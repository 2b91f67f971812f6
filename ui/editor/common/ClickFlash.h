#pragma once

#include "ui/editor/common/DialogTracker.h"
#include "ui/toolkit/EphemeralOverlay.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The white flash over the last clicked button: one overlay that moves onto the parent of the
    button it flashes, so a panel button's flash moves and hides with its panel. It is no child
    of anything until the first flash. */
class ClickFlash
{
public:
    /** fallbackParent takes the flash of a button that has no parent; dialogs gets the front
        back after each flash. */
    ClickFlash (juce::Component& fallbackParent, DialogTracker& dialogs);

    /** Flashes over button (nothing when it is null), shaped like it, with the peak alpha
        strength (clamped to 0..1), repeats times. */
    void flashButton (juce::Button* button, float strength, int repeats = 1);

    EphemeralOverlay& getOverlay() noexcept { return clickFlash; }

private:
    juce::Component& fallbackParent;
    DialogTracker& dialogs;
    EphemeralOverlay clickFlash;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickFlash)
};
