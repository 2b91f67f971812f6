/*
 * A click-through fill that fades its component alpha in and out on a timer, for flashes, a held
 * dimming layer and a fade to hidden. Each public call sets the fade's members, shows the
 * component, brings it to the front and starts the timer; timerCallback then advances elapsed by a
 * fixed tick, interpolating from startAlpha toward peakAlpha in phase 0 or toward zero in phase 1.
 * A flash moves through both phases and counts down repeats; fadeInAndHold stops the timer at the
 * peak, and fadeOutAndHide enters phase 1 directly and hides when it ends.
 */
#include "ui/toolkit/EphemeralOverlay.h"

EphemeralOverlay::EphemeralOverlay()
{
    // It starts hidden and fully transparent, so nothing shows and no click is taken until a fade
    // begins.
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    setAlpha (0.0f);
}

EphemeralOverlay::~EphemeralOverlay()
{
    stopTimer();
}

void EphemeralOverlay::flash (int fadeInMilliseconds, int fadeOutMilliseconds, float peak, int numRepeats)
{
    mode = Mode::flash;
    fadeInMs = fadeInMilliseconds;
    fadeOutMs = fadeOutMilliseconds;
    peakAlpha = peak;
    repeats = numRepeats;
    // A flash always starts from zero, unlike fadeInAndHold, so a flash that is already running
    // starts over instead of continuing from its current alpha.
    startAlpha = 0.0f;
    elapsed = 0.0f;
    phase = 0;
    setAlpha (0.0f);
    setVisible (true);
    toFront (false);
    startTimer (timerIntervalMs);
}

void EphemeralOverlay::fadeInAndHold (int fadeInMilliseconds, float peak)
{
    mode = Mode::fadeInAndHold;
    fadeInMs = fadeInMilliseconds;
    peakAlpha = peak;
    elapsed = 0.0f;
    phase = 0;
    startAlpha = getAlpha(); // a fade-out in progress turns round smoothly
    setVisible (true);
    toFront (false);
    startTimer (timerIntervalMs);
}

void EphemeralOverlay::fadeOutAndHide (int fadeOutMilliseconds)
{
    fadeOutMs = fadeOutMilliseconds;
    startAlpha = getAlpha();

    // Nothing to fade: hide at once and stop any running fade. mode is left as it was on this
    // path.
    if (! isVisible() || startAlpha <= 0.001f)
    {
        stopTimer();
        setAlpha (0.0f);
        setVisible (false);
        return;
    }

    mode = Mode::fadeOutAndHide;
    elapsed = 0.0f;
    // This reuses the fade-out branch of timerCallback. repeats is not reset, but because mode is
    // not flash the fade hides when it ends, whatever the count.
    phase = 1;
    startTimer (timerIntervalMs);
}

void EphemeralOverlay::timerCallback()
{
    elapsed += tickSeconds;
    float alpha = 0.0f;

    if (phase == 0)
    {
        // The jmax guards a zero or negative duration, so such a fade finishes on its first tick.
        // With 50 ms and 1/60 s per tick, e reaches 1 after roughly three ticks.
        const auto e = juce::jlimit (0.0f, 1.0f, elapsed / ((float) juce::jmax (fadeInMs, 1) / 1000.0f));
        alpha = startAlpha + (peakAlpha - startAlpha) * e;

        if (e >= 1.0f)
        {
            if (mode == Mode::flash)
            {
                // The fade-out begins from the peak actually reached, so the two phases join
                // without a jump.
                startAlpha = peakAlpha;
                phase = 1;
                elapsed = 0.0f;
            }
            else
            {
                stopTimer();
            }
        }
    }
    else
    {
        const auto e = juce::jlimit (0.0f, 1.0f, elapsed / ((float) juce::jmax (fadeOutMs, 1) / 1000.0f));
        alpha = (1.0f - e) * startAlpha;

        if (e >= 1.0f)
        {
            // With a starting count of 0 this drops to -1. That fails the repeats > 0 test just as
            // a count of 1 does, which is why 0 counts as one flash.
            --repeats;

            if (mode == Mode::flash && repeats > 0)
            {
                elapsed = 0.0f;
                phase = 0;
                startAlpha = 0.0f;
                // The next flash cycle starts at zero alpha on this same tick.
                alpha = 0.0f;
            }
            else
            {
                stopTimer();
                setVisible (false);
            }
        }
    }

    // JUCE keeps the alpha as a byte and signals a change only when that byte changes.
    setAlpha (alpha);
    repaint();
}

void EphemeralOverlay::paint (juce::Graphics& g)
{
    g.setColour (fillColour);

    // A path is built only when at least one corner is rounded with a positive radius; otherwise a
    // plain rectangle fills the bounds.
    if (cornerRadius > 0.0f && (roundTopLeft || roundTopRight || roundBottomLeft || roundBottomRight))
    {
        juce::Path shape;
        shape.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), cornerRadius, cornerRadius,
                                   roundTopLeft, roundTopRight, roundBottomLeft, roundBottomRight);
        g.fillPath (shape);
    }
    else
    {
        g.fillRect (getLocalBounds());
    }
}
