#pragma once

#include "ui/editor/EditorGeometry.h"

#include <array>

// What the artwork draws where. The places come from the editor's own geometry, in editor pixels
// (752 x 384); the background image is drawn at twice that size and scaled down by half.
namespace artwork::layout
{
    constexpr int editorWidth = EditorGeometry::editorWidth;
    constexpr int editorHeight = EditorGeometry::editorHeight;
    constexpr float backgroundScale = 2.0f;

    // The header band stays visible while the bypass veil darkens everything below it.
    constexpr float headerHeight = (float) EditorGeometry::headerHeight;

    // The invisible button that opens the info panel sits over the logo.
    inline const juce::Rectangle<float> logoArea = EditorGeometry::logoArea.toFloat();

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
        { EditorGeometry::tubeMixKnob.toFloat(), KnobFinish::red, "TUBE" },
        { EditorGeometry::tapeMixKnob.toFloat(), KnobFinish::orange, "TAPE" },
        { EditorGeometry::toneTiltKnob.toFloat(), KnobFinish::white, "TONE" },
        { EditorGeometry::inputGainKnob.toFloat(), KnobFinish::black, "INPUT" },
        { EditorGeometry::outputGainKnob.toFloat(), KnobFinish::black, "OUTPUT" },
    } };

    // JUCE's default rotary range, which the editor's knobs keep: 0.6 turn either side of twelve
    // o'clock, clockwise positive.
    constexpr float rotaryStartAngle = juce::MathConstants<float>::pi * 1.2f;
    constexpr float rotaryEndAngle = juce::MathConstants<float>::pi * 2.8f;

    // Angle from twelve o'clock for a normalised knob position, as the look-and-feel turns the image.
    inline float angleForPosition (float position)
    {
        return rotaryStartAngle + position * (rotaryEndAngle - rotaryStartAngle);
    }

    inline const juce::Rectangle<float> meterWell = EditorGeometry::levelMeter.toFloat();

    // The meter's dB scale, lowest LED first; the scale marks sit beside these rows.
    inline const auto& meterThresholdsDb = LedBarGeometry::thresholdsDb;

    // Cell of one meter LED in editor pixels (segment 0 is the lowest), where the meter itself
    // draws it, so marks on the background meet the LED rows exactly.
    inline juce::Rectangle<float> meterLedCell (int segment, bool rightColumn)
    {
        return EditorGeometry::meterLedCell (rightColumn ? 1 : 0, segment);
    }

    // The preset bar's buttons with their captions, left to right, for the preview's stand-ins.
    struct BarSlot
    {
        juce::Rectangle<float> bounds;
        const char* text;
    };

    inline std::array<BarSlot, 7> presetBar()
    {
        const auto bar = EditorGeometry::presetBar (editorWidth);
        return { { { bar.previous.toFloat(), "<" },
                   { bar.name.toFloat(), "Default" },
                   { bar.next.toFloat(), ">" },
                   { bar.slotA.toFloat(), "A" },
                   { bar.slotB.toFloat(), "B" },
                   { bar.advanced.toFloat(), "+" },
                   { bar.bypass.toFloat(), "BYP" } } };
    }
} // namespace artwork::layout
