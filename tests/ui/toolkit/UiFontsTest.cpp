/*
 * Checks the UiFonts helpers from several sides. The four embedded faces load with their own
 * family and style, and they are made once and shared by every look-and-feel. Factory fonts carry
 * the right face, height and bold flag and map back onto that face. Fonts built only by name land
 * on an embedded face through UiFonts and through each look-and-feel. A font without a typeface
 * keeps its family and style. Drawn text proves the faces really differ in weight.
 */
#include "ui/toolkit/PhatLookAndFeel.h"
#include "ui/toolkit/UiFonts.h"
#include "ui/toolkit/VelquinLookAndFeels.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    using Face = UiFonts::EmbeddedFace;

    // Turns the enum into the matching UiFonts accessor so the tests can compare typeface
    // pointers; the empty pointer after the switch is reached only for a value outside the four
    // listed faces.
    juce::Typeface::Ptr typefaceOf (Face face)
    {
        switch (face)
        {
            case Face::montserratMedium:
                return UiFonts::montserratMediumTypeface();
            case Face::montserratBold:
                return UiFonts::montserratBoldTypeface();
            case Face::montserratLight:
                return UiFonts::montserratLightTypeface();
            case Face::jostBlack:
                return UiFonts::jostBlackTypeface();
        }

        return {};
    }

    struct MappingCase
    {
        const char* typefaceName;
        int styleFlags;
        Face expected;
    };

    // Fonts that no factory made, as a look-and-feel is asked about them.
    const MappingCase mappingCases[] {
        { "Montserrat Light", juce::Font::bold, Face::montserratLight },
        { "montserrat light", juce::Font::plain, Face::montserratLight },
        { "MONTSERRAT", juce::Font::plain, Face::montserratMedium },
        { "MONTSERRAT", juce::Font::bold, Face::montserratBold },
        { "Montserrat", juce::Font::italic, Face::montserratMedium },
        { "Jost Montserrat", juce::Font::bold, Face::montserratBold },
        { "Montserrat Jost", juce::Font::plain, Face::montserratMedium },
        { "Jost", juce::Font::plain, Face::jostBlack },
        { "jOST", juce::Font::bold, Face::jostBlack },
        { "<Sans-Serif>", juce::Font::plain, Face::montserratMedium },
        { "<Sans-Serif>", juce::Font::bold, Face::montserratMedium },
        { "DejaVu Sans Light", juce::Font::plain, Face::montserratMedium },
        { "", juce::Font::plain, Face::montserratMedium },
    };
} // namespace

TEST (UiFonts, EveryEmbeddedTypefaceLoadsWithItsOwnFamilyAndStyle)
{
    struct Expected
    {
        Face face;
        const char* family;
        const char* style;
    };

    const Expected faces[] {
        { Face::montserratMedium, "Montserrat", "Medium" },
        { Face::montserratBold, "Montserrat", "Bold" },
        { Face::montserratLight, "Montserrat", "Light" },
        { Face::jostBlack, "Jost", "Black" },
    };

    for (const auto& expected : faces)
    {
        const auto typeface = typefaceOf (expected.face);
        // ASSERT rather than EXPECT, so a missing face stops the test before the dereferences
        // below.
        ASSERT_NE (typeface, nullptr) << expected.family << " " << expected.style;
        EXPECT_EQ (typeface->getName(), expected.family);
        // The style is only required to contain the expected word, case-insensitively, so a longer
        // style string such as one with extra words still passes.
        EXPECT_TRUE (typeface->getStyle().containsIgnoreCase (expected.style)) << typeface->getStyle();
    }
}

TEST (UiFonts, TypefacesAreMadeOnceHoweverManyEditorsOpen)
{
    // The pointers taken after the first preload are the reference: each of the eight
    // look-and-feels and factory calls below must hand back the same objects, which would fail if
    // faces were rebuilt per editor.
    UiFonts::preloadTypefaces();
    const juce::Typeface* firstMedium = UiFonts::montserratMediumTypeface().get();
    const juce::Typeface* firstJost = UiFonts::jostBlackTypeface().get();

    // Each editor owns a PhatLookAndFeel, whose constructor preloads the faces.
    for (int editor = 0; editor < 8; ++editor)
    {
        auto lookAndFeel = std::make_unique<PhatLookAndFeel>();
        // A plain default Font carries no embedded typeface, so this checks that the look-and-feel
        // maps it onto the shared Medium face.
        EXPECT_EQ (lookAndFeel->getTypefaceForFont (juce::Font (12.0f)).get(), firstMedium);
        EXPECT_EQ (UiFonts::montserratMedium (14.0f).getTypefacePtr().get(), firstMedium);
        EXPECT_EQ (UiFonts::jostBlack (14.0f).getTypefacePtr().get(), firstJost);
    }
}

TEST (UiFonts, JostBlackFactoryBindsTheJostBlackFaceAtTheHeight)
{
    const auto font = UiFonts::jostBlack (21.0f);

    EXPECT_FLOAT_EQ (font.getHeight(), 21.0f);
    EXPECT_EQ (font.getTypefacePtr().get(), UiFonts::jostBlackTypeface().get());
    EXPECT_EQ (font.getTypefaceName(), "Jost");
    // Jost Black's weight lives in the face itself, so the font is not flagged bold.
    EXPECT_FALSE (font.isBold());
}

TEST (UiFonts, FactoriesBindTheirFacesAndStyles)
{
    struct FactoryCase
    {
        juce::Font font;
        Face face;
        bool bold;
    };

    const FactoryCase cases[] {
        { UiFonts::montserratMedium (16.0f), Face::montserratMedium, false },
        { UiFonts::montserratBold (16.0f), Face::montserratBold, true },
        { UiFonts::montserratMediumWithFallback (16.0f), Face::montserratMedium, false },
        { UiFonts::jostBlack (16.0f), Face::jostBlack, false },
    };

    for (const auto& c : cases)
    {
        // The streamed typeface name labels which case failed, since all four share one loop.
        EXPECT_EQ (c.font.getTypefacePtr().get(), typefaceOf (c.face).get()) << c.font.getTypefaceName();
        EXPECT_EQ (c.font.isBold(), c.bold) << c.font.getTypefaceName();
        EXPECT_FLOAT_EQ (c.font.getHeight(), 16.0f);

        // A font of a factory maps back onto its own face, so look-and-feels keep it.
        EXPECT_EQ (UiFonts::embeddedFaceForFont (c.font), c.face) << c.font.getTypefaceName();
    }

    // The framework's height limits hold for the factories too.
    EXPECT_FLOAT_EQ (UiFonts::montserratMedium (0.0f).getHeight(), 0.1f);
    // Heights outside the framework's range are clamped: 0 becomes 0.1 and 50000 becomes 10000.
    EXPECT_FLOAT_EQ (UiFonts::montserratBold (50000.0f).getHeight(), 10000.0f);
}

TEST (UiFonts, FontsNotMadeByAFactoryMapOntoAnEmbeddedFace)
{
    PhatLookAndFeel phat;
    VelquinGlobalLNF global;
    VelquinDialogLookAndFeel dialog;
    TransparentCalloutLaf_Global callout;
    const std::vector<juce::LookAndFeel*> lookAndFeels { &phat, &global, &dialog, &callout };

    // Read case by case, the table says: names match case-insensitively, and "Light" in the name
    // wins over the bold flag. Otherwise the bold flag picks Bold and italic is ignored. When both
    // family names appear, the Montserrat rules apply ("Jost Montserrat" bold gives Bold).
    // Generic, unknown and empty names give Medium even when bold.
    for (const auto& c : mappingCases)
    {
        // Built from a name and flags only, so no typeface pointer is attached and the mapping
        // alone decides the face.
        const juce::Font font (c.typefaceName, 15.0f, c.styleFlags);
        SCOPED_TRACE (juce::String (c.typefaceName) + " flags " + juce::String (c.styleFlags));

        EXPECT_EQ (UiFonts::embeddedFaceForFont (font), c.expected);

        const auto expectedTypeface = typefaceOf (c.expected);
        EXPECT_EQ (UiFonts::typefaceForFont (font).get(), expectedTypeface.get());

        // Every look-and-feel must resolve the font to the same typeface object as UiFonts does.
        for (auto* lookAndFeel : lookAndFeels)
            EXPECT_EQ (lookAndFeel->getTypefaceForFont (font).get(), expectedTypeface.get());
    }
}

TEST (UiFonts, WithoutATypefaceAFontKeepsOnlyFamilyAndStyle)
{
    // The path a factory takes when its embedded bytes yield no typeface.
    const auto bold = UiFonts::fontWithTypeface ({}, UiFonts::montserratFamilyName(), juce::Font::bold, 17.0f);
    // With no typeface, the family name and the bold flag are all that identify the font.
    EXPECT_EQ (bold.getTypefaceName(), "Montserrat");
    EXPECT_TRUE (bold.isBold());
    EXPECT_FLOAT_EQ (bold.getHeight(), 17.0f);

    const auto jost = UiFonts::fontWithTypeface ({}, UiFonts::jostFamilyName(), juce::Font::plain, 21.0f);
    EXPECT_EQ (jost.getTypefaceName(), "Jost");
    EXPECT_FALSE (jost.isBold());

    // Such fonts still land on the embedded faces through the look-and-feels' mapping.
    EXPECT_EQ (UiFonts::typefaceForFont (bold).get(), UiFonts::montserratBoldTypeface().get());
    EXPECT_EQ (UiFonts::typefaceForFont (jost).get(), UiFonts::jostBlackTypeface().get());

    const char someBytes[] = "not a font";
    // A null pointer, a zero size and a negative size each give no typeface rather than an attempt
    // to parse.
    EXPECT_EQ (UiFonts::typefaceFromBytes (nullptr, 100), nullptr);
    EXPECT_EQ (UiFonts::typefaceFromBytes (someBytes, 0), nullptr);
    EXPECT_EQ (UiFonts::typefaceFromBytes (someBytes, -1), nullptr);
}

TEST (UiFonts, TextIsDrawnInTheEmbeddedFaces)
{
    // Bold and light glyphs differ in ink, so a face that silently fell back to one system font
    // would give the same coverage for both.
    auto inkOf = [] (const juce::Font& font)
    {
        // Transparent ARGB, so the alpha channel alone measures how much ink was drawn.
        juce::Image image (juce::Image::ARGB, 200, 60, true, juce::SoftwareImageType());
        {
            // Scoped so the Graphics context is finished before the pixels are read.
            juce::Graphics g (image);
            g.setColour (juce::Colours::white);
            g.setFont (font);
            g.drawText ("Qel 1234", image.getBounds(), juce::Justification::centred, false);
        }

        // Summing the float alpha of every pixel gives coverage in pixel units, roughly the
        // glyphs' inked area.
        double ink = 0.0;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                ink += image.getPixelAt (x, y).getFloatAlpha();

        return ink;
    };

    // No Light factory is used here, so the light font is built from its typeface directly.
    const auto light = inkOf (UiFonts::fontWithTypeface (UiFonts::montserratLightTypeface(), "Montserrat", juce::Font::plain, 30.0f));
    const auto medium = inkOf (UiFonts::montserratMedium (30.0f));
    const auto bold = inkOf (UiFonts::montserratBold (30.0f));
    const auto jost = inkOf (UiFonts::jostBlack (30.0f));

    EXPECT_GT (light, 0.0);
    EXPECT_LT (light, medium);
    EXPECT_LT (medium, bold);
    // Jost Black is heavier than Montserrat Medium, so at the same height it covers more pixels.
    EXPECT_GT (jost, medium);
}
