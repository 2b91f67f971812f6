#pragma once

#include "engine/dsp/Smoothstep.h"
#include "ui/toolkit/UiClock.h"

#include <juce_core/juce_core.h>

/** The hover light of the toolkit's buttons: an amount 0..1 that fades from where it is to a
    target over 150 ms, eased with smoothstep so the light neither jumps on nor stops abruptly.
    Time is read from UiClock. The owning button runs a timer every timerIntervalMs while a fade
    is under way, calls step from it and repaints. */
class HoverFade
{
public:
    static constexpr float durationMs = 150.0f;
    static constexpr int timerIntervalMs = 16;

    /** Starts a fade from the current amount to the target, clamped to 0..1. */
    void fadeTo (float newTarget) noexcept
    {
        start = amount;
        target = juce::jlimit (0.0f, 1.0f, newTarget);
        startMs = UiClock::now();
    }

    /** Moves the amount to where the fade is now; true once the fade has reached its target. */
    bool step() noexcept
    {
        // The counter may wrap during a fade: the unsigned difference is still the time since it began.
        const auto t = juce::jlimit (0.0f, 1.0f, (float) (UiClock::now() - startMs) / durationMs);
        amount = amountAt (start, target, t);
        return t >= 1.0f;
    }

    float getAmount() const noexcept { return amount; }

    /** The amount at progress t (0..1) of a fade from start to target. */
    static float amountAt (float startAmount, float targetAmount, float t) noexcept
    {
        return startAmount + (targetAmount - startAmount) * smoothstep (t);
    }

private:
    float amount = 0.0f;
    float start = 0.0f;
    float target = 0.0f;
    juce::uint32 startMs = 0;
};
