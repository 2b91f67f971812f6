/*
 * Tests LEDBar, the two-column, nine-segment meter. Each segment's brightness comes from the level
 * through thresholds, a partial range and attack/release smoothing. The displayed level rises at
 * once, falls at a fixed rate and is held for a while when the feed stalls. Other tests cover mono
 * mirroring, the layout, resetting on resize, skipping repaints when nothing changes, and the
 * painted colours. Most tests use a hand-written MeterSource: feed() sets the peaks and bumps the
 * update counter the way a processed block would, and each timerCallback call is one poll.
 */
#include "tests/support/BusesLayouts.h"
#include "tests/ui/toolkit/RepaintProbe.h"
#include "ui/editor/ProcessorMeterSource.h"
#include "ui/toolkit/LedBar.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // Column indices passed to the meter's level, brightness and cell queries.
    constexpr int left = 0;
    constexpr int right = 1;

    /** A meter feed the test writes by hand, one block at a time. */
    struct FakeMeterSource : MeterSource
    {
        int getNumOutputChannels() const override { return numChannels; }
        float getOutputPeakDb (int channel) const override { return peakDb[(size_t) channel]; }
        int getMeterUpdateCounter() const override { return counter; }

        int numChannels = 2;
        // Both channels start at −100 dB, the level the meter also uses for silence after a reset.
        std::array<float, 2> peakDb { -100.0f, -100.0f };
        // The meter treats a change in this counter as a new block. An unchanged counter counts as
        // a stale poll.
        int counter = 0;
    };

    class LedBarTest : public ::testing::Test
    {
    protected:
        FakeMeterSource source;

        /** One block's output reaching the meter feed. */
        void feed (float leftDb, float rightDb)
        {
            source.peakDb = { leftDb, rightDb };
            ++source.counter;
        }

        // Two hundred smoothing steps from all-dark bring every segment to its steady brightness
        // for the given level.
        static LEDBar::SegmentLevels settle (const LEDBar& meter, float levelDb)
        {
            LEDBar::SegmentLevels brightness {};

            for (int i = 0; i < 200; ++i)
                meter.updateChannelLeds (levelDb, brightness);

            return brightness;
        }
    };

    juce::Colour pixelAtCentre (const juce::Image& image, juce::Rectangle<float> cell)
    {
        // The centre is rounded to a whole pixel, so the sample lands inside the LED's fill.
        return image.getPixelAt (juce::roundToInt (cell.getCentreX()), juce::roundToInt (cell.getCentreY()));
    }
} // namespace

TEST_F (LedBarTest, SettledBrightnessFollowsThresholdsKneeAndPartialRange)
{
    LEDBar meter (source);

    struct Case
    {
        float levelDb;
        int segment;
        float expected;
    };

    // The partly lit LED: p = 0.5 and smoothstep 0.5 give (0.5 - 0.08) / 0.92 * 0.82 + 0.10.
    const auto halfWay = (0.5f - 0.08f) / 0.92f * 0.82f + 0.10f;

    // A segment is fully lit at or above its threshold. It is partly lit only while the level lies
    // between its threshold and the next lower one. For segment 8, −1 dB gives p = 0.8 and s =
    // 0.896, so (0.896 − 0.08) / 0.92 × 0.82 + 0.10 ≈ 0.8273.
    const Case cases[] = {
        { -24.0f, 3, 1.0f },    // at the threshold: fully lit
        { -24.0f, 4, 0.0f },    // not above the lower threshold: no partial light
        { -21.0f, 4, halfWay }, // about 0.474
        { -21.0f, 5, 0.0f },    // two segments up: dark
        { -29.9f, 3, 0.0f },    // smoothstep about 0.0008, below the knee
        { -50.0f, 0, 1.0f },    // segment 0 only lights at its threshold
        { -50.5f, 0, 0.0f },    // and has no partial range below it
        { 0.0f, 8, 1.0f },
        { -1.0f, 8, 0.8273044f }, // p = 0.8, smoothstep 0.896
    };

    for (const auto& c : cases)
    {
        const auto brightness = settle (meter, c.levelDb);
        EXPECT_NEAR (brightness[(size_t) c.segment], c.expected, 1.0e-5f) << c.levelDb << " dB, segment " << c.segment;
    }

    EXPECT_NEAR (halfWay, 0.474f, 0.001f);
}

TEST_F (LedBarTest, BrightnessRisesWithAttackAndFallsWithRelease)
{
    LEDBar meter (source);

    LEDBar::SegmentLevels brightness {};
    EXPECT_TRUE (meter.updateChannelLeds (0.0f, brightness));
    // Attack covers 45 % of the gap on each step: 0 goes to 0.45, then to 0.45 + 0.55 × 0.45 =
    // 0.6975.
    EXPECT_NEAR (brightness[0], 0.45f, 1.0e-6f);
    meter.updateChannelLeds (0.0f, brightness);
    EXPECT_NEAR (brightness[0], 0.6975f, 1.0e-6f);

    LEDBar::SegmentLevels lit;
    lit.fill (1.0f);
    meter.updateChannelLeds (-100.0f, lit);
    // Release covers 15 % of the gap on each step, so a fully lit LED drops to 0.85.
    EXPECT_NEAR (lit[0], 0.85f, 1.0e-6f);

    // Close to the target the value snaps onto it, and such a small step needs no repaint.
    LEDBar::SegmentLevels nearlyDark;
    nearlyDark.fill (0.0015f);
    EXPECT_FALSE (meter.updateChannelLeds (-100.0f, nearlyDark));
    EXPECT_EQ (nearlyDark[0], 0.0f);
}

TEST_F (LedBarTest, RisesAtOnceAndFallsAtAFixedRate)
{
    LEDBar meter (source);

    feed (-6.0f, -12.0f);
    meter.timerCallback();
    // A rising level is shown at once.
    EXPECT_EQ (meter.getDisplayedLevel (left), -6.0f);
    EXPECT_EQ (meter.getDisplayedLevel (right), -12.0f);

    feed (-40.0f, -12.5f);
    meter.timerCallback();
    // A fall is limited to 1.3125 dB per poll.
    EXPECT_FLOAT_EQ (meter.getDisplayedLevel (left), -6.0f - 1.3125f);
    EXPECT_FLOAT_EQ (meter.getDisplayedLevel (right), -12.5f); // a fall smaller than the rate is taken whole

    feed (0.0f, 0.0f);
    meter.timerCallback();
    // A new peak above the falling display jumps straight back up.
    EXPECT_EQ (meter.getDisplayedLevel (left), 0.0f);
}

TEST_F (LedBarTest, StalledFeedFallsFromTheSixthPollOn)
{
    LEDBar meter (source);

    feed (-6.0f, -6.0f);
    meter.timerCallback();

    // For five polls with no new block, the last level is held.
    for (int poll = 1; poll <= 5; ++poll)
    {
        meter.timerCallback();
        EXPECT_EQ (meter.getDisplayedLevel (left), -6.0f) << "stale poll " << poll;
    }

    // From the sixth stale poll on, the level falls 1.3125 dB per poll.
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getDisplayedLevel (left), -6.0f - 1.3125f);
    meter.timerCallback();
    EXPECT_FLOAT_EQ (meter.getDisplayedLevel (right), -6.0f - 2.0f * 1.3125f);

    // A new block starts the count afresh.
    feed (-6.0f, -6.0f);
    meter.timerCallback();
    EXPECT_EQ (meter.getDisplayedLevel (left), -6.0f);
    meter.timerCallback();
    EXPECT_EQ (meter.getDisplayedLevel (left), -6.0f);
}

TEST_F (LedBarTest, NonFinitePeaksReadAsSilence)
{
    LEDBar meter (source);

    feed (-3.0f, -3.0f);
    meter.timerCallback();

    feed (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    meter.timerCallback();
    // NaN and infinity count as silence, so the displayed level falls at the normal rate instead
    // of taking the bad value.
    EXPECT_FLOAT_EQ (meter.getDisplayedLevel (left), -3.0f - 1.3125f);
    EXPECT_FLOAT_EQ (meter.getDisplayedLevel (right), -3.0f - 1.3125f);
    EXPECT_TRUE (std::isfinite (meter.getBrightness (left)[0]));
}

TEST_F (LedBarTest, MonoOutputShowsTheSameLevelInBothColumns)
{
    source.numChannels = 1;

    LEDBar meter (source);
    feed (-9.0f, -60.0f); // the second channel's value is left over from an earlier stereo run
    meter.timerCallback();

    // With one output channel the right column reads channel 0 and ignores the leftover second
    // peak.
    EXPECT_EQ (meter.getDisplayedLevel (left), -9.0f);
    EXPECT_EQ (meter.getDisplayedLevel (right), -9.0f);
    EXPECT_EQ (meter.getBrightness (left), meter.getBrightness (right));
}

TEST (LedBarOverTheProcessor, ShowsTheLastBlocksPeaksAndAMonoOutputInBothColumns)
{
    struct Case
    {
        juce::AudioChannelSet channels;
        int meteredRightChannel;
    };

    for (const auto& c : { Case { juce::AudioChannelSet::stereo(), 1 }, Case { juce::AudioChannelSet::mono(), 0 } })
    {
        SCOPED_TRACE (c.channels.getDescription());
        QelAudioProcessor processor;
        ASSERT_TRUE (processor.setBusesLayout (qel::test::busesLayout (c.channels, c.channels)));
        // Runs the real processor for a stereo and a mono layout, feeding the meter through
        // ProcessorMeterSource.
        processor.prepareToPlay (48000.0, 512);

        const ProcessorMeterSource source (processor);
        LEDBar meter (source);

        // Different levels per channel, so a meter that reads the wrong channel shows it.
        juce::AudioBuffer<float> block (c.channels.size(), 512);
        juce::MidiBuffer midi;

        // Channel 0 gets a sine with amplitude 0.5 and every other channel 0.05, so a mix-up
        // between channels changes the peaks.
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                block.setSample (channel, i, (channel == 0 ? 0.5f : 0.05f) * std::sin ((float) i * 0.05f));

        processor.processBlock (block, midi);
        meter.timerCallback();

        ASSERT_GT (processor.getOutputPeakDb (0), -100.0f);
        EXPECT_EQ (meter.getDisplayedLevel (left), processor.getOutputPeakDb (0));
        // In mono, the right column must repeat channel 0.
        EXPECT_EQ (meter.getDisplayedLevel (right), processor.getOutputPeakDb (c.meteredRightChannel));
        processor.releaseResources();
    }
}

TEST_F (LedBarTest, LayoutReachesFullSizeAt167PixelsAndCentresBeyond)
{
    LEDBar meter (source);

    meter.setSize (48, 167);
    // At 167 pixels each LED is 17 pixels, and rows are 18.5 pixels apart, leaving 1.5-pixel gaps.
    // Nine rows span 9 × 17 + 8 × 1.5 = 165 pixels, with a 1-pixel margin at the top and bottom.
    // The columns start at x = 6.25 and x = 24.75.
    EXPECT_EQ (meter.getLedCell (left, 0), juce::Rectangle<float> (6.25f, 149.0f, 17.0f, 17.0f));
    EXPECT_EQ (meter.getLedCell (left, 8), juce::Rectangle<float> (6.25f, 1.0f, 17.0f, 17.0f));
    EXPECT_EQ (meter.getLedCell (right, 8), juce::Rectangle<float> (24.75f, 1.0f, 17.0f, 17.0f));
    EXPECT_FLOAT_EQ (meter.getLedCell (left, 0).getBottom() - meter.getLedCell (left, 8).getY(), 165.0f);

    // The editor's meter is 272 pixels high: full-size LEDs, centred vertically.
    meter.setSize (48, 272);
    // Taller meters keep the 165-pixel stack and centre it: (272 − 165) / 2 = 53.5.
    EXPECT_EQ (meter.getLedCell (left, 8), juce::Rectangle<float> (6.25f, 53.5f, 17.0f, 17.0f));
    EXPECT_FLOAT_EQ (meter.getLedCell (left, 0).getBottom(), 272.0f - 53.5f);

    // Smaller than the reference: everything shrinks with the height.
    meter.setSize (48, 84);
    // Shorter meters scale the stack by (height − 2) / 165, here 82 / 165.
    EXPECT_FLOAT_EQ (meter.getLedCell (left, 0).getWidth(), 17.0f * 82.0f / 165.0f);

    meter.setSize (1, 1);
    // At 1 × 1 there is no room after the margins, so cells have zero size.
    EXPECT_EQ (meter.getLedCell (left, 3).getWidth(), 0.0f);
    EXPECT_EQ (meter.getLedCell (right, 3).getHeight(), 0.0f);
}

TEST_F (LedBarTest, ResizeResetsTheMeterToSilence)
{
    LEDBar meter (source);
    meter.setSize (48, 200);

    feed (0.0f, 0.0f);
    meter.timerCallback();
    ASSERT_GT (meter.getBrightness (left)[8], 0.0f);

    meter.setSize (48, 272);
    // Resizing drops the displayed level to −100 dB and turns every segment dark.
    EXPECT_EQ (meter.getDisplayedLevel (left), -100.0f);
    EXPECT_EQ (meter.getBrightness (left)[8], 0.0f);

    // The counter seen at the reset is the new baseline; within the stale allowance the feed's
    // last peak shows again.
    meter.timerCallback();
    // The counter seen at the reset becomes the baseline. The next poll is stale but within the
    // five-poll hold, so the feed's last peak of 0 dB shows again.
    EXPECT_EQ (meter.getDisplayedLevel (left), 0.0f);
}

TEST_F (LedBarTest, SilentMeterDoesNotRepaint)
{
    LEDBar meter (source);
    meter.setSize (48, 272);
    meter.setVisible (true);
    auto& probe = qel::test::attachRepaintProbe (meter);

    for (int i = 0; i < 20; ++i)
    {
        feed (-100.0f, -100.0f);
        meter.timerCallback();
    }

    // Silent polls change no brightness enough to need a repaint, so none are requested.
    EXPECT_EQ (probe.count, 0);

    feed (-20.0f, -20.0f);
    meter.timerCallback();
    EXPECT_EQ (probe.count, 1);
}

TEST_F (LedBarTest, PaintsLitSegmentsInTheirColoursOverDarkLeds)
{
    LEDBar meter (source);
    meter.setSize (48, 167);

    // A hundred polls at −8 dB let the brightness settle fully.
    for (int i = 0; i < 100; ++i)
    {
        feed (-8.0f, -100.0f);
        meter.timerCallback();
    }

    juce::Image image (juce::Image::ARGB, 48, 167, true);
    {
        juce::Graphics g (image);
        g.fillAll (juce::Colours::black);
        meter.paintEntireComponent (g, false);
    }

    // Segment 0 is fully lit, showing its own colour; segment 5 shows its colour too.
    EXPECT_EQ (pixelAtCentre (image, meter.getLedCell (left, 0)), juce::Colours::white);
    EXPECT_EQ (pixelAtCentre (image, meter.getLedCell (left, 5)), juce::Colour (0xfff15a29));

    // Unlit: 0xFF4C4C4C at alpha 0xE6 over black.
    const auto unlit = pixelAtCentre (image, meter.getLedCell (left, 8));
    // The unlit colour at alpha 0xe6 over black gives a red of about 76 × 230 / 255 ≈ 68. The
    // silent right column matches it.
    EXPECT_NEAR (unlit.getRed(), 0x4c * 0xe6 / 255, 1);
    EXPECT_EQ (pixelAtCentre (image, meter.getLedCell (right, 0)), unlit);

    // Segment 6 (-7 dB) is partly lit by -8 dB: the mid colour over the dark LED.
    const auto partial = pixelAtCentre (image, meter.getLedCell (left, 6));
    EXPECT_GT (partial.getRed(), unlit.getRed());
    EXPECT_LT (partial.getRed(), 0xf1);
}

TEST_F (LedBarTest, TopSegmentUsesTheTopColour)
{
    LEDBar meter (source);
    meter.setSize (48, 167);

    for (int i = 0; i < 100; ++i)
    {
        feed (0.0f, 0.0f);
        meter.timerCallback();
    }

    juce::Image image (juce::Image::ARGB, 48, 167, true);
    {
        juce::Graphics g (image);
        // Nothing is filled first, so the top segment's colour is read straight from the meter's
        // paint onto a clear image.
        meter.paintEntireComponent (g, false);
    }

    EXPECT_EQ (pixelAtCentre (image, meter.getLedCell (right, 8)), juce::Colour (0xffbe1e2d));
}
