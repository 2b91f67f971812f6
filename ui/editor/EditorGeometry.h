#pragma once

#include "ui/toolkit/LedBarGeometry.h"

#include <juce_graphics/juce_graphics.h>

/** Where the editor window puts what its background artwork lines up with, in editor pixels.

    The editor lays its children out from here, and the artwork generator draws the engraved
    scales, captions, logo and meter marks of resources/images/QEL_BG.png from here, so a moved
    knob cannot leave its scale behind (the test suite regenerates the images and compares them
    with the committed ones). Moving anything here means regenerating the artwork; see
    tools/artwork/README.md. */
namespace EditorGeometry
{
    inline constexpr int editorWidth = 752;
    inline constexpr int editorHeight = 384;

    /** The header band that holds the logo and the preset bar. The bypass veil darkens only what
        lies below it, and the artwork draws the header's own plate down to it. */
    inline constexpr int headerHeight = 60;

    /** The logo, with the invisible button that opens the info panel over it. */
    inline const juce::Rectangle<int> logoArea { 32, 0, 128, 64 };

    //==============================================================================
    // The five main knobs.
    inline const juce::Rectangle<int> tubeMixKnob { 48, 144, 128, 128 };
    inline const juce::Rectangle<int> tapeMixKnob { 208, 144, 128, 128 };
    inline const juce::Rectangle<int> toneTiltKnob { 368, 176, 64, 64 };
    inline const juce::Rectangle<int> inputGainKnob { 448, 120, 64, 64 };
    inline const juce::Rectangle<int> outputGainKnob { 448, 232, 64, 64 };

    //==============================================================================
    /** The output meter; its scale and LED grid are the meter's own (LedBarGeometry). */
    inline const juce::Rectangle<int> levelMeter { 648, 72, 48, 272 };

    /** One LED of the output meter in editor pixels: channel 0 left, segment 0 at the bottom. */
    inline juce::Rectangle<float> meterLedCell (int channel, int segment)
    {
        return LedBarGeometry::ledCell (levelMeter.toFloat(), channel, segment);
    }

    //==============================================================================
    /** The preset bar's buttons, left to right. */
    struct PresetBar
    {
        juce::Rectangle<int> previous, name, next, slotA, slotB, advanced, bypass;
    };

    /** The preset bar of a window of the given width: "<" and the name start at fixed places, and
        everything else is laid out from "BYP" leftwards, each button placed from the one to its
        right, so that the name takes whatever room is left. */
    inline PresetBar presetBar (int windowWidth)
    {
        constexpr int top = 15, height = 34, buttonWidth = 34, bypassWidth = 50;
        constexpr int bypassRightMargin = 48, groupGap = 12;
        constexpr int previousX = 172, nameX = previousX + buttonWidth;

        PresetBar bar;
        bar.previous = { previousX, top, buttonWidth, height };
        bar.bypass = { windowWidth - bypassRightMargin - bypassWidth, top, bypassWidth, height };
        bar.advanced = { bar.bypass.getX() - groupGap - buttonWidth, top, buttonWidth, height };
        bar.slotB = { bar.advanced.getX() - groupGap - buttonWidth, top, buttonWidth, height };
        bar.slotA = { bar.slotB.getX() - buttonWidth, top, buttonWidth, height };
        bar.next = { bar.slotA.getX() - groupGap - buttonWidth, top, buttonWidth, height };
        bar.name = { nameX, top, bar.next.getX() - nameX, height };
        return bar;
    }
} // namespace EditorGeometry
