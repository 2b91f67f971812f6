#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// Where the editor puts the components the artwork has to line up with, in editor pixels
// (752 x 384). The background image is drawn at twice this size and scaled down by half.
namespace artwork::layout
{
    constexpr int editorWidth = 752;
    constexpr int editorHeight = 384;
    constexpr float backgroundScale = 2.0f;

    // The header band stays visible while the bypass veil darkens everything below it.
    constexpr float headerHeight = 60.0f;

    // The invisible button that opens the info panel sits over the logo.
    inline const juce::Rectangle<float> logoArea { 32.0f, 0.0f, 128.0f, 64.0f };

    enum class KnobFinish
    {
        red,
        orange,
        black,
        white
    };

    struct KnobPlacement
    {
        juce::Rectangle<float> bounds;
        KnobFinish finish;
        const char* caption;
    };

    inline const std::array<KnobPlacement, 5> mainKnobs { {
        { { 48.0f, 144.0f, 128.0f, 128.0f }, KnobFinish::red, "TUBE" },
        { { 208.0f, 144.0f, 128.0f, 128.0f }, KnobFinish::orange, "TAPE" },
        { { 368.0f, 176.0f, 64.0f, 64.0f }, KnobFinish::white, "TONE" },
        { { 448.0f, 120.0f, 64.0f, 64.0f }, KnobFinish::black, "INPUT" },
        { { 448.0f, 232.0f, 64.0f, 64.0f }, KnobFinish::black, "OUTPUT" },
    } };

    // JUCE's default rotary range: 0.6 turn either side of twelve o'clock, clockwise positive.
    constexpr float rotaryStartAngle = juce::MathConstants<float>::pi * 1.2f;
    constexpr float rotaryEndAngle = juce::MathConstants<float>::pi * 2.8f;

    // Angle from twelve o'clock for a normalised knob position, as the look-and-feel turns the image.
    inline float angleForPosition (float position)
    {
        return rotaryStartAngle + position * (rotaryEndAngle - rotaryStartAngle);
    }

    inline const juce::Rectangle<float> meterWell { 648.0f, 72.0f, 48.0f, 272.0f };

    // The meter's dB thresholds, lowest LED first; the scale marks sit beside these rows.
    inline const std::array<float, 9> meterThresholdsDb { -50.0f, -40.0f, -30.0f, -24.0f, -18.0f, -12.0f, -7.0f, -3.0f, -0.5f };

    // Cell of one meter LED in editor pixels (segment 0 is the lowest), computed the way the meter
    // lays itself out inside its bounds, so marks on the background meet the LED rows exactly.
    inline juce::Rectangle<float> meterLedCell (int segment, bool rightColumn)
    {
        const auto w = meterWell.getWidth();
        const auto h = meterWell.getHeight();
        const auto usable = juce::jmax (h - 2.0f, 0.0f);
        const auto k = juce::jmin (usable / 165.0f, 1.0f);
        const auto cell = 17.0f * k;
        const auto gap = 1.5f * k;
        const auto pitch = cell + gap;
        const auto leftX = (juce::jmax (w - 2.0f, 0.0f) - (2.0f * cell + gap)) * 0.5f + 1.0f;
        const auto x = rightColumn ? leftX + cell + gap : leftX;
        const auto top = (usable - (8.0f * gap + 9.0f * cell)) * 0.5f + 1.0f;
        const auto y = top + pitch * (float) (8 - segment);
        return { meterWell.getX() + x, meterWell.getY() + y, cell, cell };
    }

    // The preset bar's buttons, laid out right to left from the bypass button.
    struct BarSlot
    {
        juce::Rectangle<float> bounds;
        const char* text;
    };

    inline const std::array<BarSlot, 7> presetBar { {
        { { 172.0f, 15.0f, 34.0f, 34.0f }, "<" },
        { { 206.0f, 15.0f, 276.0f, 34.0f }, "Default" },
        { { 482.0f, 15.0f, 34.0f, 34.0f }, ">" },
        { { 528.0f, 15.0f, 34.0f, 34.0f }, "A" },
        { { 562.0f, 15.0f, 34.0f, 34.0f }, "B" },
        { { 608.0f, 15.0f, 34.0f, 34.0f }, "+" },
        { { 654.0f, 15.0f, 50.0f, 34.0f }, "BYP" },
    } };
} // namespace artwork::layout
