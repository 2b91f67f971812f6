/*
 * Draws the knob images that the editor rotates: lookFor turns a finish into a KnobLook of sizes,
 * colours and seed, fileNameFor names the PNG, and renderKnob paints it. Layers are stacked from
 * the outside in: contact shade, skirt, knurl grooves, silhouette edge, bevel, cap and seeded
 * turning rings. The body is then averaged over quarter turns. The pointer is painted after that,
 * so it stays a single mark at twelve o'clock instead of being spread over four positions.
 */
#include "KnobArtwork.h"

#include <initializer_list>
#include <utility>

namespace artwork
{
    namespace
    {
        using Stop = std::pair<float, juce::Colour>;

        // A radial gradient from the centre; each stop gives a radius in pixels and its colour.
        juce::ColourGradient radial (juce::Point<float> centre, float outerRadius, std::initializer_list<Stop> stops)
        {
            juce::ColourGradient gradient;
            gradient.point1 = centre;
            gradient.point2 = centre.translated (outerRadius, 0.0f);
            gradient.isRadial = true;

            // Stops are placed at radius / outerRadius, since point2 lies outerRadius from the
            // centre; a stop at 60 px with outerRadius 120 lands at 0.5, and radii beyond the
            // outer radius clamp to 1.
            for (const auto& [radius, colour] : stops)
                gradient.addColour (juce::jlimit (0.0, 1.0, (double) (radius / outerRadius)), colour);

            return gradient;
        }

        void fillDisc (juce::Graphics& g, juce::Point<float> centre, float radius)
        {
            g.fillEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        }

        // The rasteriser's antialiasing is not exactly the same at every angle, so the grooves come
        // out a little different round the dial. Averaging each pixel with its quarter-turn images
        // (an exact pixel permutation on a square image) makes the body identical at every quarter
        // turn, so the knob looks the same wherever the look-and-feel turns it.
        void averageQuarterTurns (juce::Image& image)
        {
            // The quarter-turn map (x, y) -> (n-1-y, x) only stays inside the bitmap when width
            // equals height.
            jassert (image.getWidth() == image.getHeight());
            const auto n = image.getWidth();
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readWrite);

            // Visits one pixel of every four-pixel orbit exactly once, 128 x 128 starting pixels
            // for n = 256. For odd n the extra row reaches the orbits through the middle, and the
            // centre pixel, which maps to itself, is left out by x < n / 2.
            for (int y = 0; y < (n + 1) / 2; ++y)
            {
                for (int x = 0; x < n / 2; ++x)
                {
                    juce::PixelARGB* orbit[] { reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (x, y)),
                                               reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (n - 1 - y, x)),
                                               reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (n - 1 - x, n - 1 - y)),
                                               reinterpret_cast<juce::PixelARGB*> (pixels.getPixelPointer (y, n - 1 - x)) };
                    // Starting each sum at 2 makes the divide by four round to nearest: sums 9, 10
                    // and 11 give 2, 3 and 3. The largest sum, 4 * 255 + 2, still divides to 255.
                    // Each colour sum is at most the alpha sum, so no averaged channel exceeds its
                    // alpha.
                    int a = 2, r = 2, g = 2, b = 2;

                    for (auto* p : orbit)
                    {
                        a += p->getAlpha();
                        r += p->getRed();
                        g += p->getGreen();
                        b += p->getBlue();
                    }

                    for (auto* p : orbit)
                        p->setARGB ((juce::uint8) (a / 4), (juce::uint8) (r / 4), (juce::uint8) (g / 4), (juce::uint8) (b / 4));
                }
            }
        }

        void strokeCircle (juce::Graphics& g, juce::Point<float> centre, float radius, float thickness)
        {
            g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre), thickness);
        }
    } // namespace

    // Fields not assigned here, such as bodyRadius, gripInner, bevelWidth and contactShade, keep
    // the KnobLook defaults. Each finish has its own seed, so its turning rings differ.
    KnobLook lookFor (layout::KnobFinish finish)
    {
        KnobLook look;

        // The dark cap of the tube and tape knobs carries the white read-out; the grip ring carries the colour.
        const auto darkCap = [&look]
        {
            look.capRadius = 0.74f;
            look.bevelLight = juce::Colour (0xff505055);
            look.bevelDark = juce::Colour (0xff0a0a0b);
            look.capCentre = juce::Colour (0xff202023);
            look.capEdge = juce::Colour (0xff151517);
            look.spinAlpha = 0.035f;
            look.pointer = juce::Colour (0xfff4efe6);
            look.pointerEdge = juce::Colour (0x80000000);
            look.pointerOuter = 0.972f;
            look.pointerInner = 0.765f;
            look.pointerWidth = 0.05f;
            look.grooves = 72;
        };

        // Red and orange set only their size, seed and skirt and groove colours, and darkCap
        // supplies the rest: the same cap, pointer and 72 grooves. Black and white are 128 px with
        // 40 grooves and set every field themselves. Both counts divide by four, so the knurl
        // already repeats each quarter turn.
        switch (finish)
        {
            case layout::KnobFinish::red:
                look.size = 256;
                look.seed = 11;
                look.skirtEdge = juce::Colour (0xff4a0b10);
                look.skirtHighlight = juce::Colour (0xffc8393f);
                look.skirtBody = juce::Colour (0xffa3212a);
                look.skirtInner = juce::Colour (0xff5e1016);
                look.grooveShade = juce::Colour (0x40000000);
                look.grooveGleam = juce::Colour (0x18ffd0c8);
                darkCap();
                break;

            case layout::KnobFinish::orange:
                look.size = 256;
                look.seed = 12;
                look.skirtEdge = juce::Colour (0xff5a2606);
                look.skirtHighlight = juce::Colour (0xffeb9147);
                look.skirtBody = juce::Colour (0xffd36d22);
                look.skirtInner = juce::Colour (0xff7a360c);
                look.grooveShade = juce::Colour (0x40000000);
                look.grooveGleam = juce::Colour (0x18fff0d8);
                darkCap();
                break;

            case layout::KnobFinish::black:
                look.size = 128;
                look.seed = 13;
                look.skirtEdge = juce::Colour (0xff040405);
                look.skirtHighlight = juce::Colour (0xff505056);
                look.skirtBody = juce::Colour (0xff1e1e21);
                look.skirtInner = juce::Colour (0xff0c0c0d);
                look.grooves = 40;
                look.grooveShade = juce::Colour (0x50000000);
                look.grooveGleam = juce::Colour (0x14ffffff);
                look.capRadius = 0.76f;
                look.bevelLight = juce::Colour (0xff46464b);
                look.bevelDark = juce::Colour (0xff060607);
                look.capCentre = juce::Colour (0xff1f1f22);
                look.capEdge = juce::Colour (0xff161618);
                look.spinAlpha = 0.03f;
                look.pointer = juce::Colour (0xfff2eee6);
                look.pointerEdge = juce::Colour (0x90000000);
                look.pointerOuter = 0.94f;
                look.pointerInner = 0.58f;
                look.pointerWidth = 0.085f;
                break;

            case layout::KnobFinish::white:
                look.size = 128;
                look.seed = 14;
                look.skirtEdge = juce::Colour (0xff7d7668);
                look.skirtHighlight = juce::Colour (0xfff6f2e8);
                look.skirtBody = juce::Colour (0xffe2dccd);
                look.skirtInner = juce::Colour (0xffaaa290);
                look.grooves = 40;
                look.grooveShade = juce::Colour (0x2a3a3020);
                look.grooveGleam = juce::Colour (0x30ffffff);
                look.capRadius = 0.76f;
                look.bevelLight = juce::Colour (0xfffbf8f1);
                look.bevelDark = juce::Colour (0xff9f9784);
                look.capCentre = juce::Colour (0xfff4f0e6);
                look.capEdge = juce::Colour (0xffe4ded0);
                look.spinAlpha = 0.025f;
                look.pointer = juce::Colour (0xff1c1c1c);
                look.pointerEdge = juce::Colour (0x30000000);
                look.pointerOuter = 0.94f;
                look.pointerInner = 0.58f;
                look.pointerWidth = 0.085f;
                break;
        }

        return look;
    }

    juce::String fileNameFor (layout::KnobFinish finish)
    {
        switch (finish)
        {
            case layout::KnobFinish::red:
                return "PHAT_Knob_Red.png";
            case layout::KnobFinish::orange:
                return "PHAT_Knob_Orange.png";
            case layout::KnobFinish::black:
                return "PHAT_Knob_Black.png";
            case layout::KnobFinish::white:
                return "PHAT_Knob_White.png";
        }

        // Reached only for a value outside the four enumerators, which then gets an empty name.
        return {};
    }

    juce::Image renderKnob (const KnobLook& look)
    {
        const auto size = (float) look.size;
        const auto half = size * 0.5f;
        const juce::Point<float> centre (half, half);
        const auto px = size / 256.0f; // one pixel of the large knobs, so both sizes share proportions

        // The outermost ring of pixels stays empty, so the rotated image never shows a cut edge.
        const auto outer = half - 1.0f;
        const auto body = half * look.bodyRadius;
        const auto r = [body] (float fraction)
        { return body * fraction; };

        juce::Image image (juce::Image::ARGB, look.size, look.size, true);
        juce::Graphics g (image);

        // Contact shade: darkens the faceplate evenly all round, so the knob sits on the panel
        // without implying where the light comes from.
        const auto shade = juce::Colours::black.withAlpha (look.contactShade);
        // Full shade up to one pixel inside the body edge, 35% alpha at 0.35 of the gap out to the
        // outer ring, then zero at the outer ring. The skirt covers the inner part, so only the
        // fade beyond the body shows.
        g.setGradientFill (radial (centre, outer, { { 0.0f, shade }, { body - px, shade }, { body + (outer - body) * 0.35f, shade.withMultipliedAlpha (0.35f) }, { outer, shade.withAlpha (0.0f) } }));
        fillDisc (g, centre, outer);

        // Skirt: a smooth chamfer rising from the cap catches light all the way round, then the
        // knurled grip band, then the rounded outer edge rolling off into the silhouette.
        const auto grip = look.gripInner;
        // From the centre: skirtInner under the cap and bevel, then body colour rising to a
        // highlight just inside the grip and a darker band at the grip line. Body colour returns,
        // with a softened highlight at 0.978 and skirtEdge at the rim.
        g.setGradientFill (radial (centre, body, { { 0.0f, look.skirtInner }, { r (look.capRadius + look.bevelWidth), look.skirtInner }, { r (grip - 0.05f), look.skirtBody }, { r (grip - 0.02f), look.skirtHighlight }, { r (grip + 0.005f), look.skirtBody.darker (0.25f) }, { r (0.955f), look.skirtBody }, { r (0.978f), look.skirtHighlight.interpolatedWith (look.skirtBody, 0.4f) }, { body, look.skirtEdge } }));
        fillDisc (g, centre, body);

        // Knurl: identical grooves all round, a shaded cut with a faint gleam on one wall.
        const auto pitch = juce::MathConstants<float>::twoPi / (float) look.grooves;
        // Each groove is 0.34 of the pitch's arc length at the body radius, so at the rim the cuts
        // cover about a third of the circumference, and they take a larger share further in.
        const auto grooveWidth = body * pitch * 0.34f;
        const auto cutFrom = r (grip + 0.012f);
        const auto cutTo = body - 1.0f * px;

        for (int i = 0; i < look.grooves; ++i)
        {
            // Angles run clockwise from twelve o'clock, and the half-pitch offset puts groove
            // centres at 2.5, 7.5, ... degrees for 72 grooves. The gleam sits 0.3 pitch further
            // clockwise at 0.45 of the width.
            const auto angle = pitch * ((float) i + 0.5f);
            juce::Path cut;
            cut.startNewSubPath (centre.getPointOnCircumference (cutFrom, angle));
            cut.lineTo (centre.getPointOnCircumference (cutTo, angle));
            g.setColour (look.grooveShade);
            g.strokePath (cut, juce::PathStrokeType (grooveWidth, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

            juce::Path gleam;
            gleam.startNewSubPath (centre.getPointOnCircumference (cutFrom, angle + pitch * 0.3f));
            gleam.lineTo (centre.getPointOnCircumference (cutTo, angle + pitch * 0.3f));
            g.setColour (look.grooveGleam);
            g.strokePath (gleam, juce::PathStrokeType (grooveWidth * 0.45f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        // A crisp silhouette edge.
        g.setColour (look.skirtEdge.withAlpha (0.9f));
        // Centred 0.6 px inside the rim with a width of 1.2 px, the stroke spans exactly from body
        // - 1.2 px to body, so it never widens the silhouette.
        strokeCircle (g, centre, body - 0.6f * px, 1.2f * px);

        // The step down onto the cap: lit lip outside, shadowed wall inside.
        const auto capOuter = r (look.capRadius + look.bevelWidth);
        // Dark from the centre to the cap radius and lit at 55% of the bevel width, then blended
        // 60% toward skirtInner at its outer edge where it meets the skirt.
        g.setGradientFill (radial (centre, capOuter, { { 0.0f, look.bevelDark }, { r (look.capRadius), look.bevelDark }, { r (look.capRadius + look.bevelWidth * 0.55f), look.bevelLight }, { capOuter, look.bevelLight.interpolatedWith (look.skirtInner, 0.6f) } }));
        fillDisc (g, centre, capOuter);

        const auto cap = r (look.capRadius);
        g.setGradientFill (radial (centre, cap, { { 0.0f, look.capCentre }, { cap * 0.7f, look.capCentre.interpolatedWith (look.capEdge, 0.4f) }, { cap, look.capEdge } }));
        // Filled half a pixel short of the cap radius, which leaves a thin ring of bevelDark as
        // the cap's shadowed wall.
        fillDisc (g, centre, cap - 0.5f * px);

        // Turning marks: faint concentric rings, different on every knob but fixed by its seed.
        juce::Random random (look.seed);

        // Rings start 4 px out, come every 2.4 px and stop 2 px inside the cap. Each takes a
        // random white or black at an alpha between 0.3 and 1 times spinAlpha, which is 0.0105 to
        // 0.035 for darkCap.
        for (auto ring = 4.0f * px; ring < cap - 2.0f * px; ring += 2.4f * px)
        {
            const auto alpha = look.spinAlpha * (0.3f + 0.7f * random.nextFloat());
            g.setColour ((random.nextBool() ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
            strokeCircle (g, centre, ring, 0.9f * px);
        }

        averageQuarterTurns (image);

        // Pointer, at twelve o'clock.
        const auto width = r (look.pointerWidth);
        // The pointer spans from pointerOuter down to pointerInner of the body radius above the
        // centre; for darkCap that is 0.972 to 0.765, a length of 0.207 of the body radius.
        const auto top = centre.y - r (look.pointerOuter);
        const auto length = r (look.pointerOuter - look.pointerInner);
        const juce::Rectangle<float> pointer (centre.x - width * 0.5f, top, width, length);
        g.setColour (look.pointerEdge);
        // The edge colour goes down first, 0.8 px larger all round, so it shows as an outline. A
        // corner radius of half the width gives the pointer round ends.
        g.fillRoundedRectangle (pointer.expanded (0.8f * px), width * 0.5f + 0.8f * px);
        g.setColour (look.pointer);
        g.fillRoundedRectangle (pointer, width * 0.5f);

        return image;
    }
} // namespace artwork
