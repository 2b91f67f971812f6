/*
 * The hover plate fades in when the pointer enters or presses the button and fades out when it
 * leaves. Each trigger restarts HoverFade from the current amount and starts the timer, which
 * steps the fade, repaints and stops itself once the target is reached.
 */
#include "ui/toolkit/InfoPanelToggleHitboxButton.h"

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
    hover.fadeTo (target);
    // Restarting an already running timer is harmless; the fade's start time was just reset by
    // fadeTo.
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
    // A press relights the plate in case it had faded.
    animateHoverTo (1.0f);
}

void InfoPanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    // The plate stays lit while the pointer is still over the button.
    juce::TextButton::mouseUp (e);
}

void InfoPanelToggleHitboxButton::timerCallback()
{
    if (hover.step())
        stopTimer();

    // Repainting after the final step draws the exact target amount.
    repaint();
}
