#pragma once

#include "ui/toolkit/LedBarGeometry.h"
#include "ui/toolkit/MeterSource.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

/** The editor's stereo output meter: two columns of nine round LEDs (segment 0 at the bottom).

    It polls a meter feed every 16 ms from construction to destruction, rises at once,
    falls at a fixed rate, lights the LED just below the level partly, and drops to silence by itself
    when the feed stops counting blocks. It repaints only when an LED visibly changed. */
class LEDBar : public juce::Component,
               public juce::Timer
{
public:
    static constexpr int numSegments = LedBarGeometry::numSegments;
    using SegmentLevels = std::array<float, numSegments>;

    /** The source must outlive the meter. */
    explicit LEDBar (const MeterSource& sourceToMeter);
    ~LEDBar() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    void updateLayout();

    /** Moves each segment's brightness one poll towards the level's target. Returns true when a
        segment moved by more than the repaint threshold. */
    bool updateChannelLeds (float levelDb, SegmentLevels& brightness) const;

    void resetLevels();

    //==============================================================================
    float getDisplayedLevel (int channel) const noexcept { return channel == 0 ? levelLeft : levelRight; }
    const SegmentLevels& getBrightness (int channel) const noexcept { return channel == 0 ? leftBrightness : rightBrightness; }
    juce::Rectangle<float> getLedCell (int channel, int segment) const;
    bool isLayoutValid() const noexcept { return layoutValid; }

private:
    const MeterSource& source;

    juce::Colour lowColour { 0xffffffff };
    juce::Colour midColour { 0xfff15a29 };
    juce::Colour topColour { 0xffbe1e2d };

    SegmentLevels thresholds = LedBarGeometry::thresholdsDb;

    bool layoutValid = false;
    std::array<juce::Rectangle<float>, numSegments> leftLeds {}, rightLeds {};
    SegmentLevels leftBrightness {}, rightBrightness {};

    int lastCounter = 0;
    int staleTicks = 0;
    float levelLeft = -100.0f, levelRight = -100.0f;

    float fallPerTick = 1.3125f;
    float attack = 0.45f;
    float release = 0.15f;
    float knee = 0.08f;
    float partialMin = 0.10f;
    float partialMax = 0.92f;
    float snap = 0.002f;
    float repaintThreshold = 0.003f;

    float segmentTarget (int segment, float levelDb) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LEDBar)
};
