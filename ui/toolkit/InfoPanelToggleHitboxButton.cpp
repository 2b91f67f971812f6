#include "ui/toolkit/InfoPanelToggleHitboxButton.h"

#include "ui/toolkit/HoverFade.h"
#include "ui/toolkit/UiClock.h"

InfoPanelToggleHitboxButton::InfoPanelToggleHitboxButton (const juce::String& buttonText)
    : juce::TextButton (buttonText)
{
}

InfoPanelToggleHitboxButton::~InfoPanelToggleHitboxButton()
{
    stopTimer();
}

void InfoPanelToggleHitboxButton::animateHoverTo (float target)
{
    hoverStart = hoverAmount;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartMs = UiClock::now();
    startTimer (HoverFade::timerIntervalMs);
}

void InfoPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    animateHoverTo (1.0f);
}

void InfoPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    animateHoverTo (0.0f);
}

void InfoPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    animateHoverTo (1.0f);
}

void InfoPanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    // The plate stays lit while the pointer is still over the button.
    juce::TextButton::mouseUp (e);
}

void InfoPanelToggleHitboxButton::timerCallback()
{
    const auto t = HoverFade::progress (hoverStartMs, UiClock::now());
    hoverAmount = HoverFade::amountAt (hoverStart, hoverTarget, t);

    if (t >= 1.0f)
        stopTimer();

    repaint();
}
