#pragma once

#include <juce_graphics/juce_graphics.h>

// The plug-in's text faces. Every piece of text in the editor and the toolkit is set in one of
// four typefaces embedded in the plug-in: Montserrat Medium, Bold and Light, and Jost Black.
// Each typeface is made once per process from the embedded bytes and then kept for good, so it
// stays valid while other statics are torn down when the module unloads.
namespace UiFonts
{
    /** "Montserrat": the family name the Montserrat factories fall back to. */
    const juce::String& montserratFamilyName();

    /** "Jost": the family name the Jost factory falls back to. */
    const juce::String& jostFamilyName();

    // The embedded typefaces; each call returns a new reference to the one shared instance, or null
    // when the embedded bytes do not make a typeface.
    juce::Typeface::Ptr montserratMediumTypeface();
    juce::Typeface::Ptr montserratBoldTypeface();
    juce::Typeface::Ptr montserratLightTypeface();
    juce::Typeface::Ptr jostBlackTypeface();

    // Fonts of the given height in pixels, bound to one embedded typeface. When a typeface is
    // unavailable the font carries only the family name and style flags.
    juce::Font montserratMedium (float height);
    juce::Font montserratBold (float height);
    juce::Font jostBlack (float height);

    /** The face of montserratMedium, for texts that may hold characters Montserrat lacks. JUCE 7
        has no per-font fallback switch: it looks every character missing from an embedded face up
        in its process-wide fallback typeface, for every font alike, so this is the same font. */
    juce::Font montserratMediumWithFallback (float height);

    /** The embedded face that stands for a font, whatever its name: Montserrat Light for a
        Montserrat name containing "light", Montserrat Bold for another bold Montserrat, Jost Black
        for a Jost name, and Montserrat Medium for everything else. Every look-and-feel of the
        toolkit answers getTypefaceForFont with this, so text never lands on a system font. */
    juce::Typeface::Ptr typefaceForFont (const juce::Font& font);

    /** Makes all four embedded typefaces if they do not exist yet. */
    void preloadTypefaces();

    /** The four embedded faces, for the mapping above. */
    enum class EmbeddedFace
    {
        montserratMedium,
        montserratBold,
        montserratLight,
        jostBlack
    };

    /** Which embedded face stands for a font (the rule of typefaceForFont, without loading anything). */
    EmbeddedFace embeddedFaceForFont (const juce::Font& font);

    /** A typeface from font file bytes, or null when there are no bytes or they hold no usable face.
        On Linux JUCE 7 answers unreadable bytes with an empty, nameless typeface instead of null. */
    juce::Typeface::Ptr typefaceFromBytes (const void* data, int size);

    /** A font of the height bound to the typeface, or, when the typeface is null, a font that
        carries only the family name and the style flags. */
    juce::Font fontWithTypeface (const juce::Typeface::Ptr& typeface, const juce::String& familyName, int styleFlags, float height);
} // namespace UiFonts
