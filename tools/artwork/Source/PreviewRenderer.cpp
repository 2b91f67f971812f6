#include "PreviewRenderer.h"

namespace artwork
{
    namespace
    {
        // The number of entries sets the number of bands in the preview.
        constexpr float positions[] { 0.0f, 0.5f, 1.0f };

        // Rotation about the image centre, scaled to fit the knob's bounds and centred in them.
        void drawKnob (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> bounds, float position)
        {
            // The image is turned about its own centre, then scaled to fit the smaller side of the
            // bounds, then centred and moved to the bounds. For example, a 128-pixel image in 64
            // by 64 bounds gives s = 0.5 and no centring offset.
            const auto iw = (float) image.getWidth();
            const auto ih = (float) image.getHeight();
            const auto s = juce::jmin (bounds.getHeight() / ih, bounds.getWidth() / iw);
            const auto transform = juce::AffineTransform::rotation (layout::angleForPosition (position), iw * 0.5f, ih * 0.5f)
                                       .scaled (s)
                                       .translated ((bounds.getWidth() - s * iw) * 0.5f, (bounds.getHeight() - s * ih) * 0.5f)
                                       .translated (bounds.getX(), bounds.getY());
            g.drawImageTransformed (image, transform, false);
        }

        juce::String readoutFor (layout::KnobFinish finish, float position)
        {
            // With position 0.5, red and orange show "50.00%", white shows "50%", and black maps 0
            // to 1 onto -24 to 24, giving "0.00".
            switch (finish)
            {
                case layout::KnobFinish::red:
                case layout::KnobFinish::orange:
                    return juce::String (position * 100.0f, 2) + "%";
                case layout::KnobFinish::white:
                    return juce::String (juce::roundToInt (position * 100.0f)) + "%";
                case layout::KnobFinish::black:
                    return juce::String (-24.0f + position * 48.0f, 2);
            }

            // Reached only for a finish value outside the four handled cases.
            return {};
        }

        void drawReadout (juce::Graphics& g, const ArtworkFonts& fonts, const layout::KnobPlacement& knob, float position)
        {
            // Red and orange read-outs use the larger font; text on the white knob is black, and
            // on every other finish it is white.
            const auto large = knob.finish == layout::KnobFinish::red || knob.finish == layout::KnobFinish::orange;
            g.setFont (large ? fonts.jost (26.0f) : fonts.medium (14.0f));
            g.setColour (knob.finish == layout::KnobFinish::white ? juce::Colours::black : juce::Colours::white);
            g.drawText (readoutFor (knob.finish, position), knob.bounds, juce::Justification::centred, false);
        }

        void drawBarStandIns (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            // Which corners of each preset bar slot are rounded. Like lightText, it is indexed by
            // the slot's place in layout::presetBar() and holds seven entries.
            struct Corners
            {
                bool tl, tr, bl, br;
            };
            const Corners corners[] { { true, false, true, false }, { false, false, false, false }, { false, true, false, true }, { true, false, true, false }, { false, true, false, true }, { true, true, true, true }, { true, true, true, true } };
            const bool lightText[] { true, true, true, true, false, false, false };

            const auto bar = layout::presetBar();

            for (size_t i = 0; i < bar.size(); ++i)
            {
                const auto& slot = bar[i];
                const auto& c = corners[i];
                juce::Path shape;
                shape.addRoundedRectangle (slot.bounds.getX(), slot.bounds.getY(), slot.bounds.getWidth(), slot.bounds.getHeight(), 12.0f, 12.0f, c.tl, c.tr, c.bl, c.br);
                g.setColour (juce::Colour (0xff383838));
                g.fillPath (shape);
                g.setColour (lightText[i] ? juce::Colour (0xfff2f0e9) : juce::Colour (0xff1c1c1c));
                // Slot 1 gets 17 and slot 5 gets 23; every other slot gets 18. The text is inset
                // by one pixel on each side and is shortened with an ellipsis if it does not fit.
                g.setFont (fonts.medium (i == 1 ? 17.0f : (i == 5 ? 23.0f : 18.0f)));
                g.drawText (slot.text, slot.bounds.reduced (1.0f, 0.0f), juce::Justification::centred, true);
            }
        }

        void drawMeterStandIn (juce::Graphics& g, float position)
        {
            constexpr auto segments = LedBarGeometry::numSegments;
            // Position 0 lights no segments and 1 lights all of them; values in between are
            // rounded to the nearest segment.
            const auto litSegments = juce::roundToInt (position * (float) segments);

            for (int i = 0; i < segments; ++i)
            {
                // The top segment has its own colour, the five lowest are white and the rest share
                // a third colour.
                const auto colour = i == segments - 1 ? juce::Colour (0xffbe1e2d) : (i < 5 ? juce::Colours::white : juce::Colour (0xfff15a29));

                for (const auto right : { false, true })
                {
                    const auto led = layout::meterLedCell (i, right).reduced (0.08f);
                    // An unlit well is filled under every LED first, so lit LEDs are drawn over
                    // it.
                    g.setColour (juce::Colour (0xff4c4c4c).withAlpha ((juce::uint8) 0xe6));
                    g.fillEllipse (led);

                    if (i < litSegments)
                    {
                        g.setColour (colour);
                        g.fillEllipse (led);
                    }
                }
            }
        }

        void drawEditor (juce::Graphics& g, const juce::Image& background, const KnobImages& knobs, const ArtworkFonts& fonts,
                         float position, bool withStandIns)
        {
            // The background is stretched to the full editor size whatever its pixel size.
            g.drawImage (background, juce::Rectangle<float> ((float) layout::editorWidth, (float) layout::editorHeight), juce::RectanglePlacement::fillDestination);

            for (const auto& knob : layout::mainKnobs)
            {
                // A finish with no image is skipped, but its read-out is still drawn.
                const auto found = knobs.find (knob.finish);

                if (found != knobs.end())
                    drawKnob (g, found->second, knob.bounds, position);

                if (withStandIns)
                    drawReadout (g, fonts, knob, position);
            }

            if (withStandIns)
            {
                drawBarStandIns (g, fonts);
                drawMeterStandIn (g, position);
            }
        }
    } // namespace

    juce::Image renderPreview (const juce::Image& background, const KnobImages& knobs, const ArtworkFonts& fonts, const PreviewOptions& options)
    {
        const auto gap = 8;
        // Clipped to the editor, so an area reaching past it shows only editor pixels.
        const auto area = options.area.getIntersection ({ (float) layout::editorWidth, (float) layout::editorHeight });
        // Kept at least one pixel so that an area missing the editor still gives a valid image.
        // For example, a 752 by 384 area at scale 2 gives 1504 by 768 bands.
        const auto width = juce::jmax (1, juce::roundToInt (area.getWidth() * options.scale));
        const auto height = juce::jmax (1, juce::roundToInt (area.getHeight() * options.scale));
        const auto count = (int) std::size (positions);

        // The height holds every band plus one gap between each pair: three 768-pixel bands give 3
        // × 768 + 2 × 8 = 2320.
        juce::Image preview (juce::Image::RGB, width, height * count + gap * (count - 1), true);
        juce::Graphics g (preview);
        g.fillAll (juce::Colour (0xff808080));

        for (int i = 0; i < count; ++i)
        {
            // Restores the clip and transform after each band, so the next band starts from the
            // plain image.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (0, i * (height + gap), width, height);
            // Moves the area's corner to the origin, scales it, then shifts it down to band i. The
            // clip above keeps each band's drawing out of the others.
            g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY())
                                .scaled (options.scale)
                                .translated (0.0f, (float) (i * (height + gap))));
            drawEditor (g, background, knobs, fonts, positions[i], options.withStandIns);
        }

        return preview;
    }
} // namespace artwork
