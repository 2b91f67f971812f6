#pragma once

#include <juce_graphics/juce_graphics.h>

// Mario Klingemann's Stack Blur: a close, fast approximation of a Gaussian blur. Each pass runs a
// weighted sum over a stack of 2 x radius + 1 pixels, with triangular weights (radius + 1 at the
// centre), and divides by (radius + 1)^2 through the algorithm's published multiply-and-shift
// tables. One horizontal pass over every row is followed by one vertical pass over every column;
// pixels beyond an edge repeat the edge pixel. The blur works in place on the stored channel
// values (premultiplied for ARGB images). Radii are clamped to 0..254; 0 leaves the image as it is.
// Each routine does nothing to an image of another pixel format.

void stackBlurARGB (juce::Image& image, int radius);
void stackBlurRGB (juce::Image& image, int radius);
void stackBlurSingleChannel (juce::Image& image, int radius);

namespace StackBlurTables
{
    constexpr int maxRadius = 254;

    /** The published multipliers: (sum x multiplier) >> shift approximates sum / (radius + 1)^2. */
    extern const juce::uint16 multipliers[maxRadius + 1];

    /** The published shifts that go with the multipliers. */
    extern const juce::uint8 shifts[maxRadius + 1];
} // namespace StackBlurTables
