#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
    // The plug-in's own typefaces, read from the TTF files it embeds, so the engraving matches
    // the editor's text. A face that fails to load stays null and makes the generator stop.
    struct ArtworkFonts
    {
        juce::Typeface::Ptr jostBlack;
        juce::Typeface::Ptr montserratBold;
        juce::Typeface::Ptr montserratMedium;

        static ArtworkFonts load (const juce::File& folder);
        bool isComplete() const;
        juce::String describeMissing() const;

        juce::Font jost (float height) const { return withHeight (jostBlack, height); }
        juce::Font bold (float height) const { return withHeight (montserratBold, height); }
        juce::Font medium (float height) const { return withHeight (montserratMedium, height); }

    private:
        static juce::Font withHeight (const juce::Typeface::Ptr& face, float height);
    };
} // namespace artwork
