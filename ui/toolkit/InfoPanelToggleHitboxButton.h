#pragma once

#include "ui/toolkit/HoverFade.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The invisible button over the logo that opens and closes the info panel. It never draws its
    text; its look-and-feel (makeHitboxLookAndFeel) shows a faint plate whose strength follows
    the hover amount, which fades over 150 ms with smoothstep easing. */
class InfoPanelToggleHitboxButton : public juce::TextButton, private juce::Timer
{
public:
    explicit InfoPanelToggleHitboxButton (const juce::String& buttonText);
    ~InfoPanelToggleHitboxButton() override;

    /** Starts a 150 ms fade of the hover amount from where it is now to the target (clamped to 0..1). */
    void animateHoverTo (float target);

    float getHoverAmount() const noexcept { return hover.getAmount(); }
    bool isHoverFadeRunning() const noexcept { return isTimerRunning(); }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    /** One step of the hover fade, at the UiClock time. */
    void timerCallback() override;

private:
    HoverFade hover;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InfoPanelToggleHitboxButton)
};
