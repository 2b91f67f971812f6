#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    // Lettering cut into the faceplate: the cut shows bright metal, its upper wall falls into
    // shadow and its lower lip catches the light from above. Offsets are in the caller's units;
    // with the background drawn at twice the editor size, 0.5 is one image pixel.
    struct EngraveStyle
    {
        juce::Colour fill { 0xffc9c4b8 };
        juce::Colour shadow { 0xc0000000 };
        juce::Colour lip { 0x26ffffff };
        float depth = 0.5f;
    };

    void drawEngravedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> area, juce::Justification justification, const EngraveStyle& style);

    void fillEngravedPath (juce::Graphics& g, const juce::Path& path, const EngraveStyle& style);
} // namespace artwork
