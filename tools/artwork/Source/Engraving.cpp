#include "Engraving.h"

namespace artwork
{
    void fillEngravedPath (juce::Graphics& g, const juce::Path& path, const EngraveStyle& style)
    {
        g.setColour (style.shadow);
        g.fillPath (path, juce::AffineTransform::translation (0.0f, -style.depth));
        g.setColour (style.lip);
        g.fillPath (path, juce::AffineTransform::translation (0.0f, style.depth));
        g.setColour (style.fill);
        g.fillPath (path);
    }

    void drawEngravedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                           juce::Rectangle<float> area, juce::Justification justification, const EngraveStyle& style)
    {
        // One line, vertically centred in the area the way Graphics::drawText places it.
        const auto baseline = area.getY() + (area.getHeight() - font.getHeight()) * 0.5f + font.getAscent();
        juce::GlyphArrangement glyphs;
        glyphs.addJustifiedText (font, text, area.getX(), baseline, area.getWidth(), justification);

        // Letter spacing also follows the last glyph; without this, spaced-out captions sit left of centre.
        if (justification.testFlags (juce::Justification::horizontallyCentred))
            glyphs.moveRangeOfGlyphs (0, -1, font.getExtraKerningFactor() * font.getHeight() * 0.5f, 0.0f);

        juce::Path path;
        glyphs.createPath (path);
        fillEngravedPath (g, path, style);
    }
} // namespace artwork
