#pragma once

#include "ArtworkFonts.h"

namespace artwork
{
    // The editor's faceplate at twice the editor size (1504 x 768): the header band with the logo,
    // the brushed plate with the knob scales and captions, and the meter's well with its dB marks.
    // The knobs, the preset bar and the LEDs are the editor's components and are not drawn here.
    juce::Image renderBackground (const ArtworkFonts& fonts);
} // namespace artwork
