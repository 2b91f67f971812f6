/*
 * Turns font files embedded in the binary into four typefaces, each created on first use by a
 * function-local static and kept for the life of the process. The getters hand out new references
 * to those shared instances. The font factories first preload all four, then bind a font to the
 * wanted face, or fall back to a family name and style flags when it failed to load.
 * typefaceForFont maps any font onto one of the four through embeddedFaceForFont, whose name
 * matching loads nothing.
 */
#include "ui/toolkit/UiFonts.h"

#include "resources/EmbeddedResources.h"

namespace UiFonts
{
    namespace
    {
        // A null or empty lookup result becomes a null typeface through typefaceFromBytes.
        juce::Typeface::Ptr embeddedTypeface (const char* resourceName)
        {
            int size = 0;
            const auto* data = lookupEmbeddedResource (resourceName, size);
            return typefaceFromBytes (data, size);
        }

        // The holders are never deleted: the typefaces must outlive every static that might still
        // draw text while the module unloads, and the process frees them when it ends.
        const juce::Typeface::Ptr& montserratMediumHolder()
        {
            // The static is initialised once, even if the first calls happen at the same time; a
            // face that fails to load is stored as null and never retried.
            static const auto* holder = new juce::Typeface::Ptr (embeddedTypeface ("MontserratMedium_ttf"));
            return *holder;
        }

        const juce::Typeface::Ptr& montserratBoldHolder()
        {
            static const auto* holder = new juce::Typeface::Ptr (embeddedTypeface ("MontserratBold_ttf"));
            return *holder;
        }

        const juce::Typeface::Ptr& montserratLightHolder()
        {
            static const auto* holder = new juce::Typeface::Ptr (embeddedTypeface ("MontserratLight_ttf"));
            return *holder;
        }

        const juce::Typeface::Ptr& jostBlackHolder()
        {
            static const auto* holder = new juce::Typeface::Ptr (embeddedTypeface ("JostBlack_ttf"));
            return *holder;
        }
    } // namespace

    const juce::String& montserratFamilyName()
    {
        static const juce::String name ("Montserrat");
        return name;
    }

    const juce::String& jostFamilyName()
    {
        static const juce::String name ("Jost");
        return name;
    }

    juce::Typeface::Ptr montserratMediumTypeface()
    {
        return montserratMediumHolder();
    }
    juce::Typeface::Ptr montserratBoldTypeface()
    {
        return montserratBoldHolder();
    }
    juce::Typeface::Ptr montserratLightTypeface()
    {
        return montserratLightHolder();
    }
    juce::Typeface::Ptr jostBlackTypeface()
    {
        return jostBlackHolder();
    }

    // Touching each holder is enough to create its typeface; later calls only return the existing
    // statics.
    void preloadTypefaces()
    {
        montserratMediumHolder();
        montserratLightHolder();
        montserratBoldHolder();
        jostBlackHolder();
    }

    juce::Typeface::Ptr typefaceFromBytes (const void* data, int size)
    {
        if (data == nullptr || size <= 0)
            return {};

        auto typeface = juce::Typeface::createSystemTypefaceFor (data, (size_t) size);

        // A nameless face counts as unusable, so callers fall back to the family name instead of
        // drawing with an empty face.
        if (typeface == nullptr || typeface->getName().isEmpty())
            return {};

        return typeface;
    }

    juce::Font fontWithTypeface (const juce::Typeface::Ptr& typeface, const juce::String& familyName, int styleFlags, float height)
    {
        // A font made from a typeface takes its name and style from the face itself.
        if (typeface != nullptr)
            return juce::Font (typeface).withHeight (height);

        // The style flags matter only on this path, for example Font::bold when Montserrat Bold
        // failed to load.
        return juce::Font (familyName, height, styleFlags);
    }

    juce::Font montserratMedium (float height)
    {
        // Every factory loads all four faces, so the first font requested pays for all of them
        // once.
        preloadTypefaces();
        return fontWithTypeface (montserratMediumTypeface(), montserratFamilyName(), juce::Font::plain, height);
    }

    juce::Font montserratBold (float height)
    {
        preloadTypefaces();
        return fontWithTypeface (montserratBoldTypeface(), montserratFamilyName(), juce::Font::bold, height);
    }

    juce::Font jostBlack (float height)
    {
        preloadTypefaces();
        return fontWithTypeface (jostBlackTypeface(), jostFamilyName(), juce::Font::plain, height);
    }

    juce::Font montserratMediumWithFallback (float height)
    {
        return montserratMedium (height);
    }

    EmbeddedFace embeddedFaceForFont (const juce::Font& font)
    {
        const auto name = font.getTypefaceName();

        // "light" is tested before the bold flag: a bold "Montserrat Light" stays light.
        if (name.containsIgnoreCase ("montserrat"))
        {
            if (name.containsIgnoreCase ("light"))
                return EmbeddedFace::montserratLight;

            return font.isBold() ? EmbeddedFace::montserratBold : EmbeddedFace::montserratMedium;
        }

        // Any name containing "jost" maps to Jost Black, bold or not.
        if (name.containsIgnoreCase ("jost"))
            return EmbeddedFace::jostBlack;

        // Other families and an empty name land here: a bold "Arial" gives Montserrat Medium, not
        // Bold.
        return EmbeddedFace::montserratMedium;
    }

    juce::Typeface::Ptr typefaceForFont (const juce::Font& font)
    {
        preloadTypefaces();

        switch (embeddedFaceForFont (font))
        {
            case EmbeddedFace::montserratLight:
                return montserratLightTypeface();
            case EmbeddedFace::montserratBold:
                return montserratBoldTypeface();
            case EmbeddedFace::jostBlack:
                return jostBlackTypeface();
            case EmbeddedFace::montserratMedium:
                break;
        }

        // Reached for Montserrat Medium; this can still be null when that face failed to load.
        return montserratMediumTypeface();
    }
} // namespace UiFonts
