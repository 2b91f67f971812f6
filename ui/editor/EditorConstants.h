#pragma once

#include <juce_graphics/juce_graphics.h>

// Fixed values of the editor window beside its geometry (EditorGeometry.h): the maker's web pages
// that the info panel opens and the bypass veil's strength.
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
