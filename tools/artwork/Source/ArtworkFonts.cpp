/*
 * Loads the three TTF faces for the artwork tool from one folder. Each face is loaded
 * independently, so a bad file leaves only its own pointer null. isComplete and describeMissing
 * report on those pointers, and the inline font helpers bind a face to a height through
 * withHeight.
 */
#include "ArtworkFonts.h"

namespace artwork
{
    namespace
    {
        juce::Typeface::Ptr loadFace (const juce::File& folder, const char* fileName)
        {
            juce::MemoryBlock data;
            const auto file = folder.getChildFile (fileName);

            // A missing, unreadable or empty file gives null before any bytes reach the typeface
            // factory.
            if (! file.existsAsFile() || ! file.loadFileAsData (data) || data.getSize() == 0)
                return nullptr;

            return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
        }
    } // namespace

    ArtworkFonts ArtworkFonts::load (const juce::File& folder)
    {
        ArtworkFonts fonts;
        fonts.jostBlack = loadFace (folder, "JostBlack.ttf");
        fonts.montserratBold = loadFace (folder, "MontserratBold.ttf");
        fonts.montserratMedium = loadFace (folder, "MontserratMedium.ttf");
        return fonts;
    }

    bool ArtworkFonts::isComplete() const
    {
        return jostBlack != nullptr && montserratBold != nullptr && montserratMedium != nullptr;
    }

    juce::String ArtworkFonts::describeMissing() const
    {
        juce::StringArray missing;

        if (jostBlack == nullptr)
            missing.add ("JostBlack.ttf");
        if (montserratBold == nullptr)
            missing.add ("MontserratBold.ttf");
        if (montserratMedium == nullptr)
            missing.add ("MontserratMedium.ttf");

        // Only the failed files are named, e.g. "MontserratBold.ttf" when just that face failed;
        // the string is empty when all three loaded.
        return missing.joinIntoString (", ");
    }

    juce::Font ArtworkFonts::withHeight (const juce::Typeface::Ptr& face, float height)
    {
        return juce::Font (face).withHeight (height);
    }
} // namespace artwork
