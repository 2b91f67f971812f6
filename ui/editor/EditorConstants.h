#pragma once

#include <juce_graphics/juce_graphics.h>

// Fixed values of the editor window beside its geometry (EditorGeometry.h): the maker's web pages
// that the info panel opens, the bypass veil's strength, and the colour triples its filled buttons
// show.
namespace EditorConstants
{
    // The maker's manuals page and home page, opened in the default browser by MANUAL and
    // WEBSITE. Placeholders under a domain reserved for examples until the real pages exist;
    // they are fixed strings, never built from input.
    inline constexpr const char* manualsPageUrl = "https://www.example.com/velquin/qel/manuals";
    inline constexpr const char* homePageUrl = "https://www.example.com/velquin";

    // How dark the black veil over the controls is while the plug-in is bypassed.
    inline constexpr float bypassVeilAlpha = 0.8f;
} // namespace EditorConstants

/** The look of a filled button: its fill, its caption and the fill it fades to on hover. */
struct ButtonColours
{
    juce::Colour background;
    juce::Colour text;
    juce::Colour hover;
};

/** MANUAL, WEBSITE and SHORTCUTS; SHORTCUTS lights up while the shortcuts are on. */
ButtonColours panelButtonColours (bool on);

/** TRAFO, TONE, V3 and TANH27. */
ButtonColours toggleButtonColours (bool on);

/** The limiter-mode button: 0 OFF, 1 SAFE, 2 AGGRO; anything else looks like OFF. */
ButtonColours clipModeColours (int index);
