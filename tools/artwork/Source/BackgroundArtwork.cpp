/*
 * Paints the editor background at backgroundScale times the editor size. renderBackground first
 * fills and brushes the base metal in image pixels. It then scales the Graphics so every later
 * painter works in editor pixels: plate edges, screws, and for each main knob its spot face, scale
 * and caption, then the meter well, model line and logo. Later painters draw over earlier ones, so
 * shadows and text sit on the grain. Knob places, meter rows and rotary angles come from layout,
 * so the painted marks line up with the editor's own components.
 */
#include "BackgroundArtwork.h"

#include "BrushedMetal.h"
#include "ArtworkLayout.h"
#include "Engraving.h"
#include "KnobArtwork.h"

#include <algorithm>
#include <vector>

namespace artwork
{
    namespace
    {
        namespace palette
        {
            // Header, plate and meter module each get a two-stop vertical gradient from these
            // pairs; the tick colours are shared by scales, meter marks and engraved text.
            const juce::Colour headerTop { 0xff18181b };
            const juce::Colour headerBottom { 0xff111113 };
            const juce::Colour plateTop { 0xff323338 };
            const juce::Colour plateBottom { 0xff25262a };
            const juce::Colour tick { 0xff8d8980 };
            const juce::Colour majorTick { 0xffcfc9bc };
            const juce::Colour accent { 0xffec5a37 };
            const juce::Colour logo { 0xfff2f0e9 };
            const juce::Colour wellFloor { 0xff0c0c0d };
            const juce::Colour moduleTop { 0xff222326 };
            const juce::Colour moduleBottom { 0xff1a1b1d };
        } // namespace palette

        // The meter sits on its own darker module, joined to the main plate at this x.
        constexpr float meterModuleLeft = 588.0f;

        // ticks counts the marks across the whole rotary range; a null startLabel means the scale
        // carries no end labels.
        struct ScaleSpec
        {
            int ticks;
            std::vector<int> majors; // tick indices drawn longer and brighter
            const char* startLabel;
            const char* endLabel;
        };

        // Red and orange get 21 ticks, one every 5%, with majors at 0, 50 and 100% and labels "0"
        // and "100". Black gets 9 ticks and white 11, each with majors at the ends and the middle
        // and no labels. The fallback of zero ticks makes paintKnobScale draw nothing.
        ScaleSpec scaleFor (layout::KnobFinish finish)
        {
            switch (finish)
            {
                case layout::KnobFinish::red:
                case layout::KnobFinish::orange:
                    return { 21, { 0, 10, 20 }, "0", "100" };
                case layout::KnobFinish::black:
                    return { 9, { 0, 4, 8 }, nullptr, nullptr };
                case layout::KnobFinish::white:
                    return { 11, { 0, 5, 10 }, nullptr, nullptr };
            }

            return { 0, {}, nullptr, nullptr };
        }

        //==============================================================================
        void paintBaseMetal (juce::Graphics& g, juce::Image& image)
        {
            // Everything here is in image pixels, since the scale transform is added only after
            // this painter, so header height and module edge are multiplied by the scale.
            const auto scale = layout::backgroundScale;
            const auto w = (float) image.getWidth();
            const auto h = (float) image.getHeight();
            const auto header = layout::headerHeight * scale;
            const auto moduleX = meterModuleLeft * scale;

            g.setGradientFill (juce::ColourGradient::vertical (palette::headerTop, 0.0f, palette::headerBottom, header));
            g.fillRect (0.0f, 0.0f, w, header);
            g.setGradientFill (juce::ColourGradient::vertical (palette::plateTop, header, palette::plateBottom, h));
            g.fillRect (0.0f, header, moduleX, h - header);
            g.setGradientFill (juce::ColourGradient::vertical (palette::moduleTop, header, palette::moduleBottom, h));
            g.fillRect (moduleX, header, w - moduleX, h - header);

            // Rounded once and reused, so the three brushed rectangles share exact edges: the
            // header band on top, with plate and module splitting the rest at the module column.
            const auto headerRows = juce::roundToInt (header);
            const auto moduleColumn = juce::roundToInt (moduleX);

            // Each area gets its own seed and strengths, so header, plate and module grain differ;
            // the plate keeps BrushSettings' other defaults.
            BrushSettings headerGrain;
            headerGrain.seed = 0x51e1;
            headerGrain.rowStrength = 1.0f;
            headerGrain.streakStrength = 1.2f;
            headerGrain.fineStrength = 0.5f;
            brushArea (image, { 0, 0, image.getWidth(), headerRows }, headerGrain);

            BrushSettings plateGrain;
            plateGrain.seed = 0x9a7e;
            brushArea (image, { 0, headerRows, moduleColumn, image.getHeight() - headerRows }, plateGrain);

            BrushSettings moduleGrain;
            moduleGrain.seed = 0x3e7e;
            moduleGrain.rowStrength = 1.2f;
            moduleGrain.streakStrength = 1.6f;
            moduleGrain.fineStrength = 0.6f;
            brushArea (image, { moduleColumn, headerRows, image.getWidth() - moduleColumn, image.getHeight() - headerRows }, moduleGrain);
        }

        // From here on everything is drawn in editor pixels.
        void paintPlateEdges (juce::Graphics& g)
        {
            // In editor pixels because renderBackground scales the Graphics before calling this.
            const auto w = (float) layout::editorWidth;
            const auto h = (float) layout::editorHeight;
            const auto top = layout::headerHeight;

            // The header band overhangs the plate: a short soft shadow below it, then the plate's lit top edge.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.45f), top, juce::Colours::transparentBlack, top + 7.0f));
            // The shadow fades from 45% black at the header edge to transparent 7 pixels lower.
            g.fillRect (0.0f, top, w, 7.0f);
            g.setColour (juce::Colours::black.withAlpha (0.8f));
            // Half an editor pixel, which is one image pixel at the 2x scale.
            g.fillRect (0.0f, top - 0.5f, w, 0.5f);
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.fillRect (0.0f, top, w, 0.5f);

            // The joint between the main plate and the meter module: a dark gap and the module's lit edge.
            g.setColour (juce::Colours::black.withAlpha (0.75f));
            // A 1-pixel dark gap just left of the module edge, with faint light slivers on either
            // side of it.
            g.fillRect (meterModuleLeft - 1.0f, top, 1.0f, h - top);
            g.setColour (juce::Colours::white.withAlpha (0.06f));
            g.fillRect (meterModuleLeft, top, 0.5f, h - top);
            g.setColour (juce::Colours::white.withAlpha (0.04f));
            g.fillRect (meterModuleLeft - 1.5f, top, 0.5f, h - top);

            // A faint highlight line near the top of the header, like a chamfered edge.
            g.setColour (juce::Colours::white.withAlpha (0.05f));
            g.fillRect (0.0f, 0.0f, w, 0.5f);

            // Soft darkening towards the left, right and bottom edges of the plate.
            const auto edge = juce::Colours::black.withAlpha (0.22f);
            // The 36-pixel side fades and the 40-pixel bottom fade overlap, so the lower corners
            // end up darker than the edges.
            g.setGradientFill (juce::ColourGradient::horizontal (edge, 0.0f, juce::Colours::transparentBlack, 36.0f));
            g.fillRect (0.0f, top, 36.0f, h - top);
            g.setGradientFill (juce::ColourGradient::horizontal (juce::Colours::transparentBlack, w - 36.0f, edge, w));
            g.fillRect (w - 36.0f, top, 36.0f, h - top);
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::transparentBlack, h - 40.0f, edge, h));
            g.fillRect (0.0f, h - 40.0f, w, 40.0f);
        }

        void paintScrew (juce::Graphics& g, juce::Point<float> centre, float slotAngle)
        {
            const auto radius = 4.5f;
            // A 9-pixel disc; the shadow below is 1 pixel larger all round and dropped half a
            // pixel.
            const auto disc = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

            // Countersink shadow, then a domed head lit from above.
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.fillEllipse (disc.expanded (1.0f).translated (0.0f, 0.5f));
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xff8a8a8e), centre.translated (-1.5f, -2.5f), juce::Colour (0xff2c2c30), centre.translated (2.0f, 4.0f), true));
            g.fillEllipse (disc);
            g.setColour (juce::Colours::white.withAlpha (0.12f));
            g.drawEllipse (disc.reduced (0.25f), 0.5f);

            // Hex socket.
            juce::Path socket;
            // A hexagon of radius 2 turned by slotAngle, so each screw's socket sits at its own
            // angle.
            socket.addPolygon (centre, 6, 2.0f, slotAngle);
            g.setColour (juce::Colour (0xff101012));
            g.fillPath (socket);
            g.setColour (juce::Colours::white.withAlpha (0.18f));
            g.strokePath (socket, juce::PathStrokeType (0.35f), juce::AffineTransform::translation (0.0f, 0.4f));
        }

        void paintScrews (juce::Graphics& g)
        {
            const auto w = (float) layout::editorWidth;
            const auto h = (float) layout::editorHeight;
            // The four corner screws sit 13 pixels in from the edges; the top pair is at y 73.
            paintScrew (g, { 13.0f, 73.0f }, 0.2f);
            paintScrew (g, { w - 13.0f, 73.0f }, 0.9f);
            paintScrew (g, { 13.0f, h - 13.0f }, 0.5f);
            paintScrew (g, { w - 13.0f, h - 13.0f }, 0.05f);
            // The meter module gets its own screw pair, 13 pixels right of its joint.
            paintScrew (g, { meterModuleLeft + 13.0f, 73.0f }, 0.7f);
            paintScrew (g, { meterModuleLeft + 13.0f, h - 13.0f }, 0.35f);
        }

        //==============================================================================
        // A machined spot face under each knob: a shallow turned recess with concentric grain.
        void paintSpotFace (juce::Graphics& g, const layout::KnobPlacement& knob, juce::int64 seed)
        {
            // The recess reaches past the knob body by 4.5 pixels for knobs wider than 100, else
            // by 3. The body radius is half the bounds width times the finish's bodyRadius factor.
            const auto centre = knob.bounds.getCentre();
            const auto large = knob.bounds.getWidth() > 100.0f;
            const auto radius = knob.bounds.getWidth() * 0.5f * lookFor (knob.finish).bodyRadius + (large ? 4.5f : 3.0f);
            const auto disc = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

            g.setColour (juce::Colours::black.withAlpha (0.12f));
            g.fillEllipse (disc);

            juce::Random random (seed);

            // Rings run from 60% of the radius to half a pixel inside the rim, every 0.75 pixels.
            // Each ring draws a random white or black at up to 2.5% alpha from the seeded
            // generator, so each knob's grain differs.
            for (auto ring = radius * 0.6f; ring < radius - 0.5f; ring += 0.75f)
            {
                g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (0.025f * random.nextFloat()));
                g.drawEllipse (juce::Rectangle<float> (ring * 2.0f, ring * 2.0f).withCentre (centre), 0.5f);
            }

            // The recess wall: shadowed at the top, its lower rim catching the light.
            g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.55f), disc.getY(), juce::Colours::white.withAlpha (0.10f), disc.getBottom()));
            g.drawEllipse (disc, 0.75f);
        }

        void paintKnobScale (juce::Graphics& g, const ArtworkFonts& fonts, const layout::KnobPlacement& knob)
        {
            const auto centre = knob.bounds.getCentre();
            const auto knobRadius = knob.bounds.getWidth() * 0.5f * lookFor (knob.finish).bodyRadius;
            const auto large = knob.bounds.getWidth() > 100.0f;
            const auto spec = scaleFor (knob.finish);

            // Ticks start just outside the knob body; majors reach further out than minors, with
            // larger gaps on knobs wider than 100.
            const auto inner = knobRadius + (large ? 6.0f : 4.5f);
            const auto minorOuter = inner + (large ? 4.0f : 3.0f);
            const auto majorOuter = inner + (large ? 6.5f : 5.0f);

            for (int i = 0; i < spec.ticks; ++i)
            {
                // Positions run evenly from 0 to 1, so the first tick lands on the start angle and
                // the last on the end. With 21 ticks, i = 10 gives 0.5, and 1.2π + 0.5 × 1.6π =
                // 2π, twelve o'clock.
                const auto angle = layout::angleForPosition ((float) i / (float) (spec.ticks - 1));
                // A linear search of the few major indices for this tick.
                const auto major = std::find (spec.majors.begin(), spec.majors.end(), i) != spec.majors.end();

                juce::Path tick;
                tick.startNewSubPath (centre.getPointOnCircumference (inner, angle));
                tick.lineTo (centre.getPointOnCircumference (major ? majorOuter : minorOuter, angle));

                // Printed ticks: a dark underlay keeps them crisp on the grain.
                g.setColour (juce::Colours::black.withAlpha (0.35f));
                // The underlay is wider than the printed tick and dropped half a pixel, so a dark
                // edge shows below each tick.
                g.strokePath (tick, juce::PathStrokeType (major ? 2.0f : 1.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded), juce::AffineTransform::translation (0.0f, 0.5f));
                g.setColour (major ? palette::majorTick : palette::tick);
                g.strokePath (tick, juce::PathStrokeType (major ? 1.2f : 0.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            }

            // Only scales with a startLabel get labels; endLabel is read on the same check, so the
            // two are set together.
            if (spec.startLabel != nullptr)
            {
                // Labels sit 8 pixels beyond the major ticks, each centred in a 30 x 10 box on the
                // circle at the start or end angle.
                const auto labelRadius = majorOuter + 8.0f;
                const auto font = fonts.medium (8.0f);
                EngraveStyle style;
                style.fill = palette::tick.brighter (0.25f);
                const auto place = [&] (const char* text, float position)
                {
                    const auto at = centre.getPointOnCircumference (labelRadius, layout::angleForPosition (position));
                    drawEngravedText (g, text, font, juce::Rectangle<float> (30.0f, 10.0f).withCentre (at), juce::Justification::centred, style);
                };
                place (spec.startLabel, 0.0f);
                place (spec.endLabel, 1.0f);
            }
        }

        void paintCaption (juce::Graphics& g, const ArtworkFonts& fonts, const layout::KnobPlacement& knob)
        {
            // The caption sits 70 pixels below the knob centre on large knobs and 37 on small
            // ones, centred in a 120-pixel box one font height tall.
            const auto large = knob.bounds.getWidth() > 100.0f;
            const auto centre = knob.bounds.getCentre();
            const auto font = fonts.bold (large ? 12.0f : 9.5f).withExtraKerningFactor (0.2f);
            const auto top = centre.y + (large ? 70.0f : 37.0f);
            const juce::Rectangle<float> area (centre.x - 60.0f, top, 120.0f, font.getHeight());

            EngraveStyle style;
            drawEngravedText (g, knob.caption, font, area, juce::Justification::centred, style);
        }

        //==============================================================================
        void paintMeterWell (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            const auto well = layout::meterWell;
            const auto corner = 6.0f;

            // Bezel: the lip around the cut-out catches light at the bottom and falls into shadow at the top.
            g.setColour (juce::Colours::white.withAlpha (0.08f));
            // Two offset rings: the light one 0.75 lower and the dark one 0.5 higher. With the
            // floor painted over both, only light shows at the bottom lip and dark at the top.
            g.fillRoundedRectangle (well.expanded (1.5f).translated (0.0f, 0.75f), corner + 1.5f);
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillRoundedRectangle (well.expanded (1.0f).translated (0.0f, -0.5f), corner + 1.0f);

            g.setGradientFill (juce::ColourGradient::vertical (palette::wellFloor, well.getY(), palette::wellFloor.brighter (0.06f), well.getBottom()));
            g.fillRoundedRectangle (well, corner);

            {
                // The inner top shadow is clipped to the rounded well so it does not spill past
                // the corners; the saved state drops that clip afterwards.
                juce::Graphics::ScopedSaveState state (g);
                juce::Path clip;
                clip.addRoundedRectangle (well, corner);
                g.reduceClipRegion (clip);
                g.setGradientFill (juce::ColourGradient::vertical (juce::Colours::black.withAlpha (0.6f), well.getY(), juce::Colours::transparentBlack, well.getY() + 10.0f));
                g.fillRect (well.withHeight (10.0f));
            }

            // Channel letters above the LED columns.
            const auto firstLeft = layout::meterLedCell (8, false);
            // The letters sit in a 10-pixel box 16 pixels above the LED cell of segment 8 in each
            // column, with the engraving lip turned off.
            const auto firstRight = layout::meterLedCell (8, true);
            EngraveStyle letters;
            letters.fill = palette::tick;
            letters.lip = juce::Colours::transparentBlack;
            const auto letterFont = fonts.bold (8.0f);
            drawEngravedText (g, "L", letterFont, firstLeft.withY (firstLeft.getY() - 16.0f).withHeight (10.0f), juce::Justification::centred, letters);
            drawEngravedText (g, "R", letterFont, firstRight.withY (firstRight.getY() - 16.0f).withHeight (10.0f), juce::Justification::centred, letters);

            // dB marks left of the well, one per LED row.
            const auto markFont = fonts.medium (7.5f);
            EngraveStyle marks;
            marks.fill = palette::tick.brighter (0.2f);

            // One mark per threshold, aligned with the centre of the left column's cell for that
            // segment, so marks and LEDs share rows.
            for (size_t i = 0; i < layout::meterThresholdsDb.size(); ++i)
            {
                const auto row = layout::meterLedCell ((int) i, false);
                const auto y = row.getCentreY();
                const auto db = layout::meterThresholdsDb[i];
                // A threshold above −1 dB reads "0". Any other prints the sign character from
                // these UTF-8 bytes before the rounded magnitude, e.g. −12.4 gives the sign then
                // 12.
                const auto text = db > -1.0f ? juce::String ("0") : juce::String (juce::CharPointer_UTF8 ("\xe2\x88\x92")) + juce::String (juce::roundToInt (-db));

                g.setColour (palette::tick);
                g.fillRect (well.getX() - 6.0f, y - 0.4f, 3.5f, 0.8f);
                drawEngravedText (g, text, markFont, { well.getX() - 40.0f, y - 5.0f, 32.0f, 10.0f }, juce::Justification::centredRight, marks);
            }

            // The unit label sits 6 pixels below the bottom of segment 0's cell, in the same
            // column as the marks.
            drawEngravedText (g, "dB", fonts.bold (7.5f), { well.getX() - 40.0f, layout::meterLedCell (0, false).getBottom() + 6.0f, 32.0f, 10.0f }, juce::Justification::centredRight, marks);
        }

        // The model line, cut small and faint along the foot of the main plate.
        void paintModelLine (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            EngraveStyle style;
            style.fill = juce::Colour (0xff76726a);
            style.lip = juce::Colours::white.withAlpha (0.06f);
            const auto font = fonts.bold (7.0f).withExtraKerningFactor (0.45f);
            // Centred across the main plate only, from 0 to the module joint, 22 pixels above the
            // bottom edge.
            drawEngravedText (g, "ANALOGUE COLOUR PROCESSOR", font, { 0.0f, (float) layout::editorHeight - 22.0f, meterModuleLeft, 10.0f }, juce::Justification::centred, style);
        }

        //==============================================================================
        void paintLogo (juce::Graphics& g, const ArtworkFonts& fonts)
        {
            // The logo area is cut to the header's height; the name is set from a fixed 41-pixel
            // baseline, 10 pixels into the area.
            const auto area = layout::logoArea.withHeight (layout::headerHeight);
            const auto logoFont = fonts.jost (40.0f);
            const auto baseline = 41.0f;
            const auto left = area.getX() + 10.0f;

            juce::GlyphArrangement name;
            name.addLineOfText (logoFont, "Qel", left, baseline);
            juce::Path namePath;
            name.createPath (namePath);

            // Raised lettering: a dark drop below, then a light cream face with a soft top-lit gradient.
            g.setColour (juce::Colours::black.withAlpha (0.7f));
            g.fillPath (namePath, juce::AffineTransform::translation (0.0f, 1.0f));
            // The path bounds drive both the face gradient and where the maker's name starts, 7
            // pixels past the lettering.
            const auto bounds = namePath.getBounds();
            g.setGradientFill (juce::ColourGradient::vertical (palette::logo, bounds.getY(), palette::logo.darker (0.25f), bounds.getBottom()));
            g.fillPath (namePath);

            // The maker's name, set small and wide beside the product name.
            const auto makerFont = fonts.bold (7.5f).withExtraKerningFactor (0.32f);
            const auto makerLeft = bounds.getRight() + 7.0f;
            g.setColour (palette::accent);
            // A 19-pixel accent bar ending at the baseline; the maker text's box also ends on the
            // baseline, so both align at the bottom.
            g.fillRect (makerLeft, baseline - 19.0f, 1.0f, 19.0f);
            g.setColour (juce::Colour (0xffb9b4a8));
            g.setFont (makerFont);
            g.drawText ("VELQUIN", juce::Rectangle<float> (makerLeft + 5.0f, baseline - 10.0f, 60.0f, 10.0f), juce::Justification::bottomLeft, false);
        }
    } // namespace

    juce::Image renderBackground (const ArtworkFonts& fonts)
    {
        // An opaque RGB image cleared at creation, at twice the editor size: 752 x 384 becomes
        // 1504 x 768.
        juce::Image image (juce::Image::RGB, juce::roundToInt (layout::editorWidth * layout::backgroundScale),
                           juce::roundToInt (layout::editorHeight * layout::backgroundScale), true);
        juce::Graphics g (image);

        // Must run before the transform, because it works in image pixels and brushes the image
        // directly.
        paintBaseMetal (g, image);

        g.addTransform (juce::AffineTransform::scale (layout::backgroundScale));
        paintPlateEdges (g);
        paintScrews (g);

        // Incremented before each use, so the five knobs get spot-face seeds 0x5eee through 0x5ef2
        // in mainKnobs order.
        juce::int64 seed = 0x5eed;

        for (const auto& knob : layout::mainKnobs)
        {
            paintSpotFace (g, knob, ++seed);
            paintKnobScale (g, fonts, knob);
            paintCaption (g, fonts, knob);
        }

        // The meter well, model line and logo come last, so they draw over the plate edges and the
        // knob artwork.
        paintMeterWell (g, fonts);
        paintModelLine (g, fonts);
        paintLogo (g, fonts);
        return image;
    }
} // namespace artwork
