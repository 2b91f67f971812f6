/*
 * Paints the glass panels. The style factories supply colours and shadow settings.
 * drawStandardPanel clips to the rounded plate and layers two shadows, a gradient body, a gloss
 * band, a shade band and an outline. Each shadow is a blurred rounded-rectangle image from
 * makeShadowImage, kept in a process-wide map keyed by body size, corner radius in hundredths,
 * effective blur and ARGB colour. drawPanelShadow and panelShadowImageBounds use the same
 * effectiveBlur and shadowMargin, so the cached image's size matches where it is placed.
 */
#include "ui/toolkit/PanelPainter.h"

#include "ui/toolkit/StackBlur.h"

#include <map>
#include <tuple>

namespace
{
    struct ShadowCacheKey
    {
        int width;
        int height;
        // The corner radius times 100, rounded: 18.0 and 18.004 both give 1800 and share an image.
        int radiusKey;
        int blurRadius;
        juce::uint32 colour;

        bool operator<(const ShadowCacheKey& other) const
        {
            // std::map needs a strict ordering; std::tie compares the fields lexicographically in
            // the order listed.
            return std::tie (width, height, radiusKey, blurRadius, colour) < std::tie (other.width, other.height, other.radiusKey, other.blurRadius, other.colour);
        }
    };

    using ShadowCache = std::map<ShadowCacheKey, juce::Image>;

    // Never deleted: panels may still paint while other statics are destroyed at unload.
    ShadowCache& shadowCache()
    {
        static auto* cache = new ShadowCache();
        return *cache;
    }

    int effectiveBlur (int blurRadius)
    {
        // Every blur below 3, including 0 and negative values, becomes 2, so such shadows are
        // still blurred slightly.
        return blurRadius < 3 ? 2 : blurRadius;
    }

    int shadowMargin (int blur)
    {
        // Leaves room for the blur to spread without hitting the image edge: blur 52 gives 110
        // pixels, blur 2 gives 10; the floor of 6 applies only to a negative blur.
        return juce::jmax (2 * blur + 6, 6);
    }
} // namespace

PanelStyle defaultPanelStyle()
{
    PanelStyle style;
    // The outer shadow uses blur 52, grows 8 pixels on every side and sits 16 pixels lower.
    style.outerShadow = { juce::Colour (0x7a000000), 52, 8.0f, 16.0f };
    style.innerShadow = { juce::Colour (0x3b000000), 32, 4.0f, 5.0f };
    style.gradientTop = juce::Colour::fromFloatRGBA (0.06f, 0.06f, 0.07f, 0.87f);
    style.gradientBottom = juce::Colour::fromFloatRGBA (0.01f, 0.01f, 0.02f, 0.82f);
    style.outlineColour = juce::Colours::white.withAlpha (0.2f);
    style.topGlossColour = juce::Colours::white.withAlpha (0.1f);
    style.bottomShadeColour = juce::Colour (0x3d000000);
    style.cornerRadius = 18.0f;
    style.outlineThickness = 1.0f;
    return style;
}

PanelStyle accentPanelStyle (juce::Colour accent)
{
    PanelStyle style;
    style.outerShadow = { juce::Colour (0x4c000000), 36, 5.0f, 10.0f };
    // The inner shadow is tinted by the accent instead of being black.
    style.innerShadow = { accent.brighter (0.24f).withAlpha ((juce::uint8) 0x24), 24, 2.0f, 2.0f };
    style.gradientTop = accent.brighter (0.16f).withAlpha ((juce::uint8) 0xe6);
    style.gradientBottom = accent.darker (0.24f).withAlpha ((juce::uint8) 0xd6);
    style.outlineColour = juce::Colour (0x2effffff);
    style.topGlossColour = juce::Colour (0x08ffffff);
    style.bottomShadeColour = juce::Colour (0x2e000000);
    style.cornerRadius = 18.0f;
    style.outlineThickness = 1.0f;
    return style;
}

juce::Image makeShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    // The margin comes from the radius passed in; through the cache that is already the effective
    // blur.
    const auto m = shadowMargin (blurRadius);
    const auto w = juce::jmax (width, 1);
    const auto h = juce::jmax (height, 1);

    // The final argument clears the image to transparent, so only the drawn body carries colour.
    juce::Image image (juce::Image::ARGB, w + 2 * m, h + 2 * m, true);

    {
        juce::Graphics g (image);
        g.setColour (colour);
        // The body sits at the margin offset, so the blur can spread into the margin on all sides.
        g.fillRoundedRectangle ((float) m, (float) m, (float) w, (float) h, cornerRadius);
    }

    // A blur of 0 or less skips blurring; larger radii are clamped to 2 up to the table's maximum.
    if (image.getWidth() > 0 && image.getHeight() > 0 && blurRadius > 0)
        stackBlurARGB (image, juce::jlimit (2, StackBlurTables::maxRadius, blurRadius));

    return image;
}

juce::Image getCachedShadowImage (int width, int height, float cornerRadius, juce::Colour colour, int blurRadius)
{
    // Width and height of at least 1 and the effective blur go into the key, so blurs of 0, 1 and
    // 2 share one image.
    const ShadowCacheKey key { juce::jmax (width, 1), juce::jmax (height, 1), juce::roundToInt (cornerRadius * 100.0f),
                               effectiveBlur (blurRadius), colour.getARGB() };

    auto& cache = shadowCache();
    const auto found = cache.find (key);

    if (found != cache.end())
        return found->second;

    auto image = makeShadowImage (key.width, key.height, cornerRadius, colour, key.blurRadius);
    // juce::Image copies share pixel data, so the cache and the caller hold the same image.
    cache.emplace (key, image);
    return image;
}

size_t shadowCacheSize()
{
    return shadowCache().size();
}

juce::Rectangle<int> panelShadowImageBounds (juce::Rectangle<float> bounds, const PanelShadow& shadow)
{
    const auto b = effectiveBlur (shadow.blurRadius);
    const auto m = shadowMargin (b);
    // Example: a 200 x 100 rectangle at 0,0 with the default outer shadow gives a 216 x 116 body,
    // a margin of 110 and placement -118, -102, 436 x 336.
    const auto w = juce::jmax (juce::roundToInt (juce::jmax (bounds.getWidth() + 2.0f * shadow.spread, 0.0f)), 1);
    const auto h = juce::jmax (juce::roundToInt (juce::jmax (bounds.getHeight() + 2.0f * shadow.spread, 0.0f)), 1);

    return { juce::roundToInt (bounds.getX() - shadow.spread) - m,
             juce::roundToInt (bounds.getY() - shadow.spread + shadow.offsetY) - m,
             w + 2 * m,
             h + 2 * m };
}

void drawPanelShadow (juce::Graphics& g, juce::Rectangle<float> bounds, float cornerRadius, const PanelShadow& shadow)
{
    if (shadow.colour.getAlpha() == 0)
        return;

    const auto b = effectiveBlur (shadow.blurRadius);
    const auto m = shadowMargin (b);
    const auto placement = panelShadowImageBounds (bounds, shadow);
    // Removing the margin again yields the rounded body size that was used for placement.
    const auto image = getCachedShadowImage (placement.getWidth() - 2 * m, placement.getHeight() - 2 * m, cornerRadius, shadow.colour, b);

    // An empty clip skips drawing, but the image has already been made and cached.
    if (! image.isValid() || g.isClipEmpty())
        return;

    // The image is a mask filled with the current fill: the shadow's alpha is baked into it.
    g.drawImageAt (image, placement.getX(), placement.getY(), true);
}

void drawStandardPanel (juce::Graphics& g, juce::Rectangle<float> bounds, const PanelStyle& style)
{
    const auto x = bounds.getX();
    const auto y = bounds.getY();
    const auto w = bounds.getWidth();
    const auto h = bounds.getHeight();
    const auto r = style.cornerRadius;

    juce::Path plate;
    plate.addRoundedRectangle (x, y, w, h, r);

    // Saving and restoring the state keeps the plate clip from leaking into the caller's drawing.
    g.saveState();
    g.reduceClipRegion (plate);

    // The shadows are drawn before the translucent body, so the gradient lies over them and the
    // clip hides everything outside the plate.
    drawPanelShadow (g, bounds, r, style.outerShadow);
    drawPanelShadow (g, bounds, r, style.innerShadow);

    g.setGradientFill (juce::ColourGradient (style.gradientTop, x, y, style.gradientBottom, x, y + h, false));
    g.fillRoundedRectangle (bounds, r);

    const auto ix = x + 1.5f;
    const auto iy = y + 1.5f;
    const auto iw = juce::jmax (w - 3.0f, 0.0f);
    const auto ih = juce::jmax (h - 3.0f, 0.0f);
    const auto cx = ix + iw * 0.5f;

    // The gloss covers at most 46 % of the height, limited to the inset height: with h = 100, ih
    // is 97 and the gloss is 46 pixels tall.
    const auto glossHeight = juce::jmin (ih, 0.46f * h);
    g.setGradientFill (juce::ColourGradient (style.topGlossColour, cx, iy, style.topGlossColour.withAlpha (0.0f), cx, iy + glossHeight, false));
    g.fillRect (ix, iy, iw, glossHeight);

    const auto shadeHeight = juce::jmin (ih, 0.52f * h);
    // The shade is anchored to the inset bottom; with h = 100 it is 52 pixels tall and starts at y
    // + 46.5, overlapping the gloss by one pixel.
    const auto shadeY = iy + ih - shadeHeight;
    g.setGradientFill (juce::ColourGradient (style.bottomShadeColour.withAlpha (0.0f), cx, shadeY, style.bottomShadeColour, cx, shadeY + shadeHeight, false));
    g.fillRect (ix, shadeY, iw, shadeHeight);

    g.setColour (style.outlineColour);
    // The half-pixel inset keeps a 1-pixel stroke inside the plate, where the clip would otherwise
    // cut off its outer half.
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, juce::jmax (w - 1.0f, 0.0f), juce::jmax (h - 1.0f, 0.0f), r, style.outlineThickness);

    g.restoreState();
}
