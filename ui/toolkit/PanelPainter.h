#pragma once

#include <juce_graphics/juce_graphics.h>

// The dark glass plates behind the side panels, the embedded dialogs and the preset browser: two
// soft blurred shadows inside the plate, a vertical gradient body, a gloss band at the top, a shade
// band at the bottom and a thin light outline, all clipped to the rounded plate.

/** One blurred shadow of a panel. */
struct PanelShadow
{
    juce::Colour colour;  // alpha 0 means no shadow
    int blurRadius = 0;   // Stack Blur radius in pixels
    float spread = 0.0f;  // pixels the shadow's rectangle grows on every side
    float offsetY = 0.0f; // pixels the shadow moves down
};

struct PanelStyle
{
    PanelShadow outerShadow { juce::Colour(), 52, 8.0f, 16.0f };
    PanelShadow innerShadow { juce::Colour(), 28, 2.0f, 3.0f };
    juce::Colour gradientTop;
    juce::Colour gradientBottom;
    juce::Colour outlineColour;
    juce::Colour topGlossColour;
    juce::Colour bottomShadeColour;
    float cornerRadius = 18.0f;
    float outlineThickness = 1.0f;
};

/** The dark glass of the side panels and dialogs. Callers set their own corner radius. */
PanelStyle defaultPanelStyle();

/** A glass tinted by an accent colour (the preset browser uses "FF4C4C4C"). */
PanelStyle accentPanelStyle (juce::Colour accent);

/** Paints a panel over the bounds. Nothing is drawn outside the rounded rectangle: the shadows
    darken the plate from inside. */
void drawStandardPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style);

/** Paints one shadow for a rectangle: the cached blurred image used as a mask and filled with the
    context's current fill (so the shadow's own red, green and blue shape only the image).
    A fully transparent shadow draws nothing. */
void drawPanelShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, const PanelShadow& shadow);

/** Where drawPanelShadow puts the shadow image for a rectangle: the image's size and its top-left
    corner in the context's coordinates. */
juce::Rectangle<int> panelShadowImageBounds (juce::Rectangle<float> bounds, const PanelShadow& shadow);

/** The blurred shadow image for a body size, corner radius, colour and blur, made on first request
    and kept in a process-wide cache that is never emptied (the interface has only a few panel
    sizes). Blur radii below 3 count as 2; radii that round to the same hundredth share an image. */
juce::Image getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

/** A shadow image: the rounded body in the colour, inside a transparent margin of
    max(2 x blur + 6, 6) pixels, blurred with the blur radius clamped to 2..254. */
juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius);

/** The number of images in the shadow cache. */
size_t shadowCacheSize();
