#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A click-through rectangle that fades in and out over another control: the flash of a clicked
    button or a loaded preset's name, and the dimming layer over the controls while bypass is on.
    Its opacity is the component alpha; the fill colour's own alpha multiplies with it.

    It fades on a 16 ms timer but advances its clock by a fixed 1/60 s per tick, so a fade lasts a
    fixed number of ticks however late they come. The owner writes the members directly. */
class EphemeralOverlay : public juce::Component, private juce::Timer
{
public:
    enum class Mode
    {
        flash = 0,          // fade in, fade out, repeat
        fadeInAndHold = 1,  // fade in and stay at the peak
        fadeOutAndHide = 2, // fade out and hide
    };

    EphemeralOverlay();
    ~EphemeralOverlay() override;

    /** Fades in to the peak and out again, `repeats` times (0 counts as 1), then hides. */
    void flash (int fadeInMilliseconds, int fadeOutMilliseconds, float peak, int numRepeats);

    /** Fades in from the current alpha to the peak and holds there. */
    void fadeInAndHold (int fadeInMilliseconds, float peak);

    /** Fades out from the current alpha and hides; hides at once when already (nearly) invisible. */
    void fadeOutAndHide (int fadeOutMilliseconds);

    void paint (juce::Graphics& g) override;

    /** One 1/60 s step of the running fade. */
    void timerCallback() override;

    using juce::Timer::isTimerRunning;

    Mode mode = Mode::flash;
    int fadeInMs = 50;
    int fadeOutMs = 300;
    float peakAlpha = 0.2f;
    float startAlpha = 0.0f; // alpha at the start of the running phase
    float elapsed = 0.0f;    // seconds into the running phase
    int phase = 0;           // 0 fading in, 1 fading out
    int repeats = 0;         // flashes left, counting the running one
    float cornerRadius = 12.0f;
    bool roundTopLeft = true, roundTopRight = true, roundBottomLeft = true, roundBottomRight = true;
    juce::Colour fillColour { 0x33ffffff };

private:
    static constexpr int timerIntervalMs = 16;
    static constexpr float tickSeconds = 1.0f / 60.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EphemeralOverlay)
};
