/*
 * Draws the stereo LED meter. A 16 ms timer reads each channel's peak and the feed's block
 * counter, and forces silence once the counter stops moving. It lets the displayed level fall at a
 * fixed rate, then eases each segment's brightness towards a target derived from that level. Paint
 * only reads the brightness arrays and the LED cells, which come from LedBarGeometry. A resize
 * rebuilds the cells and restarts every level from silence.
 */
#include "ui/toolkit/LedBar.h"

#include "engine/dsp/Smoothstep.h"

#include <cmath>

namespace
{
    // Used for a stalled feed, for non-finite peaks and after a reset; it is below every
    // threshold, so all segments then target 0.
    constexpr float silenceDb = -100.0f;

    // Polls in a row without a new block after which the feed counts as stopped (about 96 ms).
    constexpr int stalePollLimit = 5;

    // Clamps before scaling, so out-of-range brightness cannot wrap the byte; 0.5 gives 127.5,
    // which rounds to 128.
    juce::uint8 alphaByte (float amount)
    {
        if (amount <= 0.0f)
            return 0;

        if (amount >= 1.0f)
            return 255;

        return (juce::uint8) juce::roundToInt (amount * 255.0f);
    }

    float finiteOrSilence (float db)
    {
        return std::isfinite (db) ? db : silenceDb;
    }
} // namespace

LEDBar::LEDBar (const MeterSource& sourceToMeter)
    : source (sourceToMeter)
{
    resetLevels();
    startTimer (16);
}

LEDBar::~LEDBar()
{
    stopTimer();
}

//==============================================================================
void LEDBar::timerCallback()
{
    auto left = source.getOutputPeakDb (0);
    // A mono source shows channel 0 in both columns.
    auto right = source.getNumOutputChannels() > 1 ? source.getOutputPeakDb (1) : left;
    const auto counter = source.getMeterUpdateCounter();

    // Each poll that sees the same counter adds one tick; the sixth equal poll in a row and every
    // one after it force both channels to silence, and any new counter value clears the count.
    if (counter == lastCounter)
    {
        if (++staleTicks > stalePollLimit)
            left = right = silenceDb;
    }
    else
    {
        lastCounter = counter;
        staleTicks = 0;
    }

    left = finiteOrSilence (left);
    right = finiteOrSilence (right);

    // Rises to a louder peak at once but drops by at most fallPerTick per poll: displayed -10 and
    // incoming -30 give -11.3125.
    auto follow = [this] (float& displayed, float incoming)
    {
        displayed = incoming < displayed ? juce::jmax (displayed - fallPerTick, incoming) : incoming;
    };

    follow (levelLeft, left);
    follow (levelRight, right);

    const auto leftChanged = updateChannelLeds (levelLeft, leftBrightness);
    const auto rightChanged = updateChannelLeds (levelRight, rightBrightness);

    if (leftChanged || rightChanged)
        repaint();
}

float LEDBar::segmentTarget (int segment, float levelDb) const
{
    // A level at or above the segment's threshold lights it fully.
    if (levelDb >= thresholds[(size_t) segment])
        return 1.0f;

    // Segment 0 has no lower threshold, so any level below -50 leaves it dark.
    if (segment < 1)
        return 0.0f;

    const auto lower = thresholds[(size_t) segment - 1];
    const auto upper = thresholds[(size_t) segment];

    // Only the first segment above the fully lit ones gets a partial value: the level must lie
    // strictly between the previous threshold and this one.
    if (! (levelDb > lower && levelDb < upper))
        return 0.0f;

    // jmax keeps the fraction defined if two thresholds were equal.
    const auto s = smoothstep ((levelDb - lower) / juce::jmax (upper - lower, 0.001f));

    if (s < knee)
        return 0.0f;

    // Maps s from knee..1 onto partialMin..partialMax, so a partial LED never reaches full: s =
    // 0.5 gives (0.42 / 0.92) x 0.82 + 0.10 ≈ 0.474.
    const auto partial = (s - knee) / (1.0f - knee) * (partialMax - partialMin) + partialMin;
    return juce::jmax (0.0f, juce::jmin (partialMax, partial));
}

bool LEDBar::updateChannelLeds (float levelDb, SegmentLevels& brightness) const
{
    bool changed = false;

    for (int i = 0; i < numSegments; ++i)
    {
        auto& value = brightness[(size_t) i];
        const auto old = value;
        const auto target = segmentTarget (i, levelDb);

        // Moves 45 % of the gap when brightening and 15 % when dimming: from 0 towards 1 it reads
        // 0.45, then 0.6975.
        auto next = old + (target - old) * (target > old ? attack : release);

        // Without the snap the value would approach the target forever and keep the change test
        // alive.
        if (std::abs (next - target) < snap)
            next = target;

        value = juce::jlimit (0.0f, 1.0f, next);

        if (std::abs (value - old) > repaintThreshold)
            changed = true;
    }

    return changed;
}

//==============================================================================
void LEDBar::paint (juce::Graphics& g)
{
    // Paint may come before the first resize, so the cells are built here if still unset.
    if (! layoutValid)
        updateLayout();

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    // Every LED gets this grey base; the lit colour is laid over it with alpha equal to the
    // brightness.
    const auto unlit = juce::Colour (0xff4c4c4c).withAlpha ((juce::uint8) 0xe6);

    auto drawLed = [&] (juce::Rectangle<float> cell, juce::Colour colour, float brightness)
    {
        // Insets the cell by 0.08 on each side, never below zero size.
        const juce::Rectangle<float> led (cell.getX() + 0.08f,
                                          cell.getY() + 0.08f,
                                          juce::jmax (cell.getWidth() - 0.16f, 0.0f),
                                          juce::jmax (cell.getHeight() - 0.16f, 0.0f));
        g.setColour (unlit);
        g.fillEllipse (led);

        const auto lit = juce::jlimit (0.0f, 1.0f, brightness);

        if (lit > 0.001f)
        {
            g.setColour (colour.withAlpha (alphaByte (lit)));
            g.fillEllipse (led);
        }
    };

    for (int i = 0; i < numSegments; ++i)
    {
        // Segments 0 to 4 use the low colour, 5 to 7 the mid colour and segment 8 the top colour.
        const auto colour = i == numSegments - 1 ? topColour : (i < 5 ? lowColour : midColour);
        drawLed (leftLeds[(size_t) i], colour, leftBrightness[(size_t) i]);
        drawLed (rightLeds[(size_t) i], colour, rightBrightness[(size_t) i]);
    }
}

void LEDBar::resized()
{
    updateLayout();
    // Levels restart from silence after every resize.
    resetLevels();
    repaint();
}

void LEDBar::updateLayout()
{
    const auto bounds = getLocalBounds().toFloat();

    for (int i = 0; i < numSegments; ++i)
    {
        leftLeds[(size_t) i] = LedBarGeometry::ledCell (bounds, 0, i);
        rightLeds[(size_t) i] = LedBarGeometry::ledCell (bounds, 1, i);
    }

    layoutValid = true;
}

void LEDBar::resetLevels()
{
    levelLeft = levelRight = silenceDb;
    leftBrightness.fill (0.0f);
    rightBrightness.fill (0.0f);
    // Reading the counter here makes staleness count from now instead of from an earlier reading.
    lastCounter = source.getMeterUpdateCounter();
    staleTicks = 0;
}

juce::Rectangle<float> LEDBar::getLedCell (int channel, int segment) const
{
    // Any channel other than 0 reads the right column.
    return (channel == 0 ? leftLeds : rightLeds)[(size_t) segment];
}
