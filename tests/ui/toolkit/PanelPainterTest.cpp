/*
 * Checks the panel painting functions: the colours and shadow settings of the style presets, where
 * each shadow image goes and how big it is, how shadow images are blurred and cached, and that a
 * standard panel stays inside its rounded plate. paintAt renders a painter with a shifted origin,
 * so shadows that reach into negative coordinates can be captured. panelStyle gives the default
 * style with a chosen radius, 12 unless stated, instead of the presets' 18. The cache is
 * process-wide, so the cache tests compare shadowCacheSize with its value from before they paint.
 */
#include "ToolkitTestSupport.h"

#include "ui/toolkit/PanelPainter.h"

#include <gtest/gtest.h>

namespace
{
    using namespace qel::test;

    PanelStyle panelStyle (float cornerRadius = 12.0f)
    {
        auto style = defaultPanelStyle();
        style.cornerRadius = cornerRadius;
        return style;
    }

    // Paints like a component: into an image whose pixel (0, 0) is (originX, originY) in the
    // painter's coordinates, with JUCE's initial opaque black fill.
    juce::Image paintAt (int width, int height, int originX, int originY, const std::function<void (juce::Graphics&)>& painter)
    {
        return paintInto (width, height, [&] (juce::Graphics& g)
                          {
                              // Shifting the origin by minus the origin puts the painter's point
                              // (originX, originY) on pixel (0, 0). With -150, a 500 x 400 image
                              // covers painter coordinates -150 to 349 across and -150 to 249
                              // down.
                              g.setOrigin (-originX, -originY);
                              painter (g); });
    }
} // namespace

TEST (PanelPainter, StylesHoldTheirColoursAndShadows)
{
    struct ColourCase
    {
        const char* field;
        juce::Colour actual;
        juce::uint32 expected;
    };

    // A default-constructed style has transparent colours yet still carries shadow geometry, which
    // the shadow table checks.
    const PanelStyle fresh;
    const auto dark = defaultPanelStyle();
    const auto accent = accentPanelStyle (juce::Colour::fromString ("FF4C4C4C"));

    const ColourCase colours[] {
        { "fresh outer", fresh.outerShadow.colour, 0x00000000 },
        { "fresh gradientTop", fresh.gradientTop, 0x00000000 },
        { "default outer", dark.outerShadow.colour, 0x7a000000 },
        { "default inner", dark.innerShadow.colour, 0x3b000000 },
        { "default gradientTop", dark.gradientTop, 0xde0f0f12 },
        { "default gradientBottom", dark.gradientBottom, 0xd1030305 },
        { "default outline", dark.outlineColour, 0x33ffffff },
        { "default gloss", dark.topGlossColour, 0x1affffff },
        { "default shade", dark.bottomShadeColour, 0x3d000000 },
        { "accent outer", accent.outerShadow.colour, 0x4c000000 },
        { "accent inner", accent.innerShadow.colour, 0x246e6e6e },
        { "accent gradientTop", accent.gradientTop, 0xe6646464 },
        { "accent gradientBottom", accent.gradientBottom, 0xd63d3d3d },
        { "accent outline", accent.outlineColour, 0x2effffff },
        { "accent gloss", accent.topGlossColour, 0x08ffffff },
        { "accent shade", accent.bottomShadeColour, 0x2e000000 },
    };

    for (const auto& c : colours)
        EXPECT_EQ (c.actual.getARGB(), c.expected) << c.field << " is " << c.actual.toString();

    struct ShadowCase
    {
        const char* name;
        PanelShadow shadow;
        int blur;
        float spread, offsetY;
    };

    const ShadowCase shadows[] {
        { "fresh outer", fresh.outerShadow, 52, 8.0f, 16.0f },
        { "fresh inner", fresh.innerShadow, 28, 2.0f, 3.0f },
        { "default outer", dark.outerShadow, 52, 8.0f, 16.0f },
        { "default inner", dark.innerShadow, 32, 4.0f, 5.0f },
        { "accent outer", accent.outerShadow, 36, 5.0f, 10.0f },
        { "accent inner", accent.innerShadow, 24, 2.0f, 2.0f },
    };

    for (const auto& s : shadows)
    {
        EXPECT_EQ (s.shadow.blurRadius, s.blur) << s.name;
        EXPECT_FLOAT_EQ (s.shadow.spread, s.spread) << s.name;
        EXPECT_FLOAT_EQ (s.shadow.offsetY, s.offsetY) << s.name;
    }

    for (const auto* style : { &fresh, &dark, &accent })
    {
        // All three styles keep a corner radius of 18 and a 1-pixel outline, which is why the
        // other tests set radius 12 themselves.
        EXPECT_FLOAT_EQ (style->cornerRadius, 18.0f);
        EXPECT_FLOAT_EQ (style->outlineThickness, 1.0f);
    }
}

TEST (PanelPainter, ShadowImagesHaveTheirMarginsAndSitUnderThePanel)
{
    const juce::Rectangle<float> panel (0.0f, 0.0f, 200.0f, 100.0f);
    const auto style = panelStyle();

    struct PlacementCase
    {
        const char* name;
        PanelShadow shadow;
        juce::Rectangle<int> expected;
    };

    // A copy of the inner shadow with only the blur radius changed, so spread 4 and offset 5 stay.
    auto blurOf = [&] (int blur)
    {
        auto shadow = style.innerShadow;
        shadow.blurRadius = blur;
        return shadow;
    };

    // Each box is the body (the panel grown by the spread on every side and moved down by offsetY)
    // plus a margin of 2 x blur + 6 on every side. For the outer shadow, blur 52 gives a margin of
    // 110, so x = -8 - 110 = -118, y = -8 + 16 - 110 = -102, and the width is 216 + 220 = 436.
    // Blur 3 gives 12, so x = -16 and y = -4 + 5 - 12 = -11.
    const PlacementCase cases[] {
        // 216 x 116 body with a 110-pixel margin, 8 up and left, 16 down.
        { "outer", style.outerShadow, { -118, -102, 436, 336 } },
        // 208 x 108 body with a 70-pixel margin.
        { "inner", style.innerShadow, { -74, -69, 348, 248 } },
        // Blur radii 0 and 1 count as 2: a margin of 10.
        { "blur 0", blurOf (0), { -14, -9, 228, 128 } },
        { "blur 1", blurOf (1), { -14, -9, 228, 128 } },
        { "blur 2", blurOf (2), { -14, -9, 228, 128 } },
        { "blur 3", blurOf (3), { -16, -11, 232, 132 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (panelShadowImageBounds (panel, c.shadow), c.expected);

        // The image drawn is exactly the cached one, as a mask at that place.
        const auto margin = juce::jmax (2 * juce::jmax (c.shadow.blurRadius, 2) + 6, 6);
        // Asking the cache for the body size, which is the expected box less its margins, returns
        // the image drawPanelShadow draws; its size must equal the box's.
        const auto image = getCachedShadowImage (c.expected.getWidth() - 2 * margin, c.expected.getHeight() - 2 * margin, 12.0f, c.shadow.colour, c.shadow.blurRadius);
        EXPECT_EQ (image.getBounds(), c.expected.withZeroOrigin());

        // The origin at -150 keeps the shadow's negative top left inside the image; the reference
        // draws the cached image with fillAlphaChannelOnly, so only its alpha is used.
        const auto drawn = paintAt (500, 400, -150, -150, [&] (juce::Graphics& g)
                                    { drawPanelShadow (g, panel, 12.0f, c.shadow); });
        const auto expected = paintAt (500, 400, -150, -150, [&] (juce::Graphics& g)
                                       { g.drawImageAt (image, c.expected.getX(), c.expected.getY(), true); });
        EXPECT_EQ (maxChannelDifference (drawn, expected), 0);
    }

    // Blur 0, 1 and 2 share one image; a blur of 1 made directly still blurs with radius 2.
    const auto shared = getCachedShadowImage (208, 108, 12.0f, style.innerShadow.colour, 0);
    // Identical pixel data means one cached image object serves blurs 0, 1 and 2.
    EXPECT_EQ (shared.getPixelData(), getCachedShadowImage (208, 108, 12.0f, style.innerShadow.colour, 1).getPixelData());
    EXPECT_EQ (shared.getPixelData(), getCachedShadowImage (208, 108, 12.0f, style.innerShadow.colour, 2).getPixelData());
    // Made directly, the margin follows the blur given: 2 x 1 + 6 = 8 on each side, so the image
    // is 20 + 16 = 36 wide.
    EXPECT_EQ (makeShadowImage (20, 20, 4.0f, juce::Colours::black, 1).getWidth(), 20 + 2 * 8);
}

TEST (PanelPainter, ShadowImageIsTheBlurredBodyInItsColour)
{
    const auto image = makeShadowImage (216, 116, 12.0f, juce::Colour (0x7a000000), 52);
    // A 216 x 116 body with blur 52 has a 110-pixel margin, so the image is 436 x 336 and the body
    // spans x 110 to 326.
    ASSERT_EQ (image.getBounds(), juce::Rectangle<int> (436, 336));

    // Full strength in the middle of the body, nothing at the margin's outer edge, and a smooth
    // falloff across the body's edge.
    EXPECT_EQ (image.getPixelAt (218, 168).getAlpha(), 0x7a);
    EXPECT_EQ (image.getPixelAt (0, 168).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (218, 0).getAlpha(), 0);

    // x = 110 is the body's left edge, where the blur sits between a quarter and three quarters of
    // full strength.
    const auto atEdge = image.getPixelAt (110, 168).getAlpha();
    EXPECT_GT (atEdge, 0x7a / 4);
    EXPECT_LT (atEdge, 0x7a * 3 / 4);

    int previous = -1;
    // Along the middle row the alpha never falls from x = 40 to the centre at 218.
    for (int x = 40; x <= 218; ++x)
    {
        const auto alpha = (int) image.getPixelAt (x, 168).getAlpha();
        ASSERT_GE (alpha, previous) << x;
        previous = alpha;
    }
}

TEST (PanelPainter, RepaintingReusesTheCachedShadows)
{
    // A panel size no other test paints, so the growth of the process-wide cache is this test's.
    const juce::Rectangle<float> panel (3.0f, 4.0f, 173.0f, 91.0f);
    const auto style = panelStyle();
    const auto before = shadowCacheSize();

    paintAt (200, 120, 0, 0, [&] (juce::Graphics& g)
             { drawStandardPanel (g, panel, style); });
    // One panel adds its outer and inner shadow images.
    EXPECT_EQ (shadowCacheSize(), before + 2);

    const auto first = paintAt (200, 120, 0, 0, [&] (juce::Graphics& g)
                                { drawStandardPanel (g, panel, style); });
    EXPECT_EQ (shadowCacheSize(), before + 2);

    // Moving the panel by whole pixels reuses the images too.
    paintAt (200, 120, 0, 0, [&] (juce::Graphics& g)
             { drawStandardPanel (g, panel.translated (5.0f, 2.0f), style); });
    EXPECT_EQ (shadowCacheSize(), before + 2);

    // Radii that round to the same hundredth share images; another radius needs its own.
    auto nearlySame = style;
    nearlySame.cornerRadius = 12.001f;
    paintAt (200, 120, 0, 0, [&] (juce::Graphics& g)
             { drawStandardPanel (g, panel, nearlySame); });
    EXPECT_EQ (shadowCacheSize(), before + 2);

    auto rounder = style;
    rounder.cornerRadius = 14.0f;
    paintAt (200, 120, 0, 0, [&] (juce::Graphics& g)
             { drawStandardPanel (g, panel, rounder); });
    // A radius of 14 needs its own outer and inner images: two more.
    EXPECT_EQ (shadowCacheSize(), before + 4);

    // The repaint drawn from cached images still covers the panel.
    EXPECT_FALSE (isTransparentIn (first, panel.toNearestInt()));
}

TEST (PanelPainter, TransparentShadowsAreSkipped)
{
    const juce::Rectangle<float> panel (0.0f, 0.0f, 157.0f, 83.0f);

    auto noOuter = panelStyle();
    // A colour with zero alpha counts as transparent whatever its hue, so only the inner shadow
    // image is made.
    noOuter.outerShadow.colour = juce::Colour (0x00ff0000);
    const auto before = shadowCacheSize();

    const auto withoutOuter = paintAt (160, 90, 0, 0, [&] (juce::Graphics& g)
                                       { drawStandardPanel (g, panel, noOuter); });
    EXPECT_EQ (shadowCacheSize(), before + 1);

    auto noShadows = noOuter;
    noShadows.innerShadow.colour = juce::Colours::transparentBlack;
    paintAt (160, 90, 0, 0, [&] (juce::Graphics& g)
             { drawStandardPanel (g, panel, noShadows); });
    // With both shadows transparent, nothing new is cached.
    EXPECT_EQ (shadowCacheSize(), before + 1);

    // The shadows lie under the translucent body: with the outer one the plate is more opaque.
    const auto withOuter = paintAt (160, 90, 0, 0, [&] (juce::Graphics& g)
                                    { drawStandardPanel (g, panel, panelStyle()); });
    EXPECT_GT (withOuter.getPixelAt (80, 40).getAlpha(), withoutOuter.getPixelAt (80, 40).getAlpha());
}

TEST (PanelPainter, NothingIsDrawnOutsideTheRoundedPlate)
{
    // Both presets are checked at radius 12.
    for (auto rounded : { defaultPanelStyle(), accentPanelStyle (juce::Colour (0xff4c4c4c)) })
    {
        rounded.cornerRadius = 12.0f;

        const juce::Rectangle<float> panel (20.0f, 20.0f, 200.0f, 100.0f);
        const auto image = paintAt (240, 140, 0, 0, [&] (juce::Graphics& g)
                                    { drawStandardPanel (g, panel, rounded); });

        juce::Path plate;
        plate.addRoundedRectangle (panel, 12.0f);

        for (int y = 0; y < image.getHeight(); ++y)
        {
            for (int x = 0; x < image.getWidth(); ++x)
            {
                // Pixels the plate's edge passes through carry its antialiasing; all others outside stay empty.
                const auto touched = plate.intersectsLine ({ (float) x, (float) y, (float) x + 1.0f, (float) y + 1.0f }) || plate.intersectsLine ({ (float) x + 1.0f, (float) y, (float) x, (float) y + 1.0f }) || plate.contains ((float) x + 0.5f, (float) y + 0.5f);

                // A pixel counts as touched when either of its diagonals crosses the plate's
                // outline or its centre lies inside the plate. Only untouched pixels must be
                // empty, so even the outer shadow, whose image reaches well past the panel, must
                // leave nothing outside the plate.
                if (! touched)
                {
                    ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0) << x << "," << y;
                }
            }
        }

        // The middle of the plate is well covered.
        EXPECT_GT (image.getPixelAt (120, 70).getAlpha(), 200);
    }
}

TEST (PanelPainter, ShadowsTakeTheCurrentFillNotTheirOwnHue)
{
    // A half-opaque red shadow with blur 4 and no spread or offset.
    PanelShadow red { juce::Colour (0x80ff0000), 4, 0.0f, 0.0f };
    const juce::Rectangle<float> body (10.0f, 10.0f, 40.0f, 40.0f);

    const auto image = paintAt (60, 60, 0, 0, [&] (juce::Graphics& g)
                                { drawPanelShadow (g, body, 4.0f, red); });
    const auto centre = image.getPixelAt (30, 30);
    // Drawn in the context's default black fill: the shadow's alpha comes through at the centre,
    // but its red does not.
    EXPECT_EQ (centre.getAlpha(), 0x80);
    EXPECT_EQ (centre.getRed(), 0);

    const auto white = paintAt (60, 60, 0, 0, [&] (juce::Graphics& g)
                                {
                                    g.setColour (juce::Colours::white);
                                    drawPanelShadow (g, body, 4.0f, red); });
    // With a white fill, the same shadow comes out white at that alpha.
    EXPECT_EQ (white.getPixelAt (30, 30), juce::Colour (0x80ffffff));
}
