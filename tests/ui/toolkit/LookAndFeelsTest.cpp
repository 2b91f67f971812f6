/*
 * Checks the look-and-feel classes by rendering real JUCE components through them and comparing
 * the pixels with references built independently. Knob wraps a rotary slider bound to a
 * look-and-feel, optionally tagged with a "knob_type" property, and renderAt sets its rotary range
 * and value before rendering it. turnedByQuarters builds rotated references pixel by pixel, and
 * embeddedImage loads the bundled knob pictures. The Phat tests cover knob rotation, scaling,
 * centring and fallback, and the Velquin and callout tests cover the hover plate, the dialog text
 * field and a borderless callout box. Every component given a look-and-feel here has it cleared
 * before that look-and-feel is destroyed.
 */
#include "ToolkitTestSupport.h"

#include "resources/EmbeddedResources.h"
#include "ui/toolkit/InfoPanelToggleHitboxButton.h"
#include "ui/toolkit/PhatLookAndFeel.h"
#include "ui/toolkit/VelquinLookAndFeels.h"

#include <gtest/gtest.h>

namespace
{
    using namespace qel::test;
    constexpr auto pi = juce::MathConstants<float>::pi;

    struct Knob
    {
        // No text box, so the slider's whole area goes to the look-and-feel's rotary drawing.
        juce::Slider slider { juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox };

        Knob (juce::LookAndFeel& lookAndFeel, int width, int height, const juce::var& knobType)
        {
            slider.setLookAndFeel (&lookAndFeel);
            // A 0 to 1 range makes the position given to renderAt the fraction of the way from the
            // start angle to the end angle.
            slider.setRange (0.0, 1.0);
            slider.setSize (width, height);

            // A void var sets no property at all, which the fallback test uses as its first
            // unknown type; any other value, even an empty string or a number, is stored as given.
            if (! knobType.isVoid())
                slider.getProperties().set ("knob_type", knobType);
        }

        // Detaches the slider again; every Knob in these tests is destroyed before the
        // look-and-feel it was given.
        ~Knob() { slider.setLookAndFeel (nullptr); }

        juce::Image renderAt (double position, float startAngle, float endAngle)
        {
            // The angles are set before the value, so the angle drawn is start + position x (end -
            // start).
            slider.setRotaryParameters (startAngle, endAngle, true);
            slider.setValue (position, juce::dontSendNotification);
            return renderComponent (slider);
        }
    };

    // An image turned by whole quarter turns clockwise about its centre, pixel by pixel: an
    // oracle that shares nothing with JUCE's transformed drawing.
    juce::Image turnedByQuarters (const juce::Image& source, int quarters)
    {
        // Only the width is read and used for both sides, so the source is taken to be square.
        const auto n = source.getWidth();
        juce::Image turned (juce::Image::ARGB, n, n, true, juce::SoftwareImageType());

        for (int y = 0; y < n; ++y)
        {
            for (int x = 0; x < n; ++x)
            {
                int tx = x, ty = y;

                // The count is reduced to 0..3 even when negative, so -1 gives 3. Each step maps
                // (x, y) to (n - 1 - y, x): for n = 128 the top-right pixel (127, 0) moves to the
                // bottom right (127, 127), a clockwise turn with y pointing down.
                for (int q = 0; q < (quarters % 4 + 4) % 4; ++q)
                {
                    const auto nx = n - 1 - ty;
                    ty = tx;
                    tx = nx;
                }

                // The mapping is a bijection of the n x n grid, so every pixel of the result is
                // written exactly once.
                turned.setPixelAt (tx, ty, source.getPixelAt (x, y));
            }
        }

        return turned;
    }

    juce::Image embeddedImage (const char* name)
    {
        int size = 0;
        const auto* data = lookupEmbeddedResource (name, size);
        // Converted to ARGB, the same format as the image turnedByQuarters builds from it.
        return juce::ImageFileFormat::loadFrom (data, (size_t) size).convertedToFormat (juce::Image::ARGB);
    }
} // namespace

TEST (PhatLookAndFeel, KnobImageTurnsWithTheValueBetweenTheRotaryAngles)
{
    PhatLookAndFeel lookAndFeel;
    const auto black = embeddedImage ("PHAT_Knob_Black_png");
    // The scale-1 premise below rests on this width.
    ASSERT_EQ (black.getWidth(), 128);

    // A 128 x 128 knob with the 128 x 128 image draws it at scale 1, so each turn by a whole
    // quarter must match the pixel-turned image up to JUCE's resampling.
    struct TurnCase
    {
        float start, end;
        double position;
        int quarters;
    };

    // Each case lands on a whole number of quarter turns: 1.2 pi + 0.5 x 1.6 pi = 2 pi is none,
    // and pi + 0.25 x 2 pi = 1.5 pi is three.
    const TurnCase cases[] {
        { 0.5f * pi, 1.5f * pi, 0.0, 1 }, // the start angle at 0
        { 0.5f * pi, 1.5f * pi, 0.5, 2 }, // their mean at 0.5
        { 0.5f * pi, 1.5f * pi, 1.0, 3 }, // the end angle at 1
        { 1.2f * pi, 2.8f * pi, 0.5, 0 }, // JUCE's default range points straight up at the middle
        { 1.0f * pi, 3.0f * pi, 0.25, 3 },
    };

    // One slider serves every case, because renderAt resets both the rotary angles and the value
    // before each render.
    Knob knob (lookAndFeel, 128, 128, "black");

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("start " + juce::String (c.start) + " end " + juce::String (c.end) + " at " + juce::String (c.position));
        const auto rendered = knob.renderAt (c.position, c.start, c.end);
        // A per-channel difference of at most 3 allows for the resampling in the transformed draw.
        EXPECT_LE (maxChannelDifference (rendered, turnedByQuarters (black, c.quarters)), 3);
    }

    // The turn is visible at all: the ends of the range differ.
    EXPECT_GT (maxChannelDifference (knob.renderAt (0.0, 0.5f * pi, 1.5f * pi), knob.renderAt (1.0, 0.5f * pi, 1.5f * pi)), 100);
}

TEST (PhatLookAndFeel, KnobImageFitsTheSliderAndSitsCentred)
{
    // A 100 x 60 slider with a 256 x 256 image: scale 60 / 256 and 20 pixels either side.
    const auto transform = PhatLookAndFeel::knobTransform (256, 256, 100, 60, 0.0f);
    EXPECT_FLOAT_EQ (transform.mat00, 0.234375f);
    EXPECT_FLOAT_EQ (transform.mat11, 0.234375f);
    EXPECT_FLOAT_EQ (transform.getTranslationX(), 20.0f);
    EXPECT_FLOAT_EQ (transform.getTranslationY(), 0.0f);

    PhatLookAndFeel lookAndFeel;
    Knob knob (lookAndFeel, 100, 60, "red");
    // Position 0 with a start angle of 0 draws the image unturned, so the expected picture is a
    // plain drawImage into the centred 60 x 60 square.
    const auto rendered = knob.renderAt (0.0, 0.0f, pi);

    const auto red = embeddedImage ("PHAT_Knob_Red_png");
    const auto expected = paintInto (100, 60, [&] (juce::Graphics& g)
                                     { g.drawImage (red, { 20.0f, 0.0f, 60.0f, 60.0f }); });

    EXPECT_LE (maxChannelDifference (rendered, expected), 8);
    // The 20-pixel side bands left by centring must stay empty, and the square between them must
    // not.
    EXPECT_TRUE (isTransparentIn (rendered, { 0, 0, 20, 60 }));
    EXPECT_TRUE (isTransparentIn (rendered, { 80, 0, 20, 60 }));
    EXPECT_FALSE (isTransparentIn (rendered, { 20, 0, 60, 60 }));
}

TEST (PhatLookAndFeel, UnknownKnobTypesFallBackToTheFrameworkKnob)
{
    PhatLookAndFeel phat;
    juce::LookAndFeel_V4 framework;

    Knob reference (framework, 80, 80, {});
    const auto frameworkKnob = reference.renderAt (0.3, 1.2f * pi, 2.8f * pi);

    // Matching is exact. No type, an empty string, a different case, an unknown colour, a leading
    // space and a non-string value all draw what LookAndFeel_V4 draws.
    const juce::var knobTypes[] { juce::var(), "", "Red", "RED", "purple", " red", 1 };

    for (const auto& knobType : knobTypes)
    {
        SCOPED_TRACE ("knob_type '" + knobType.toString() + "'");
        Knob knob (phat, 80, 80, knobType);
        // A difference of 0 means the fallback draws exactly the framework's own knob, not merely
        // something close to it.
        EXPECT_EQ (maxChannelDifference (knob.renderAt (0.3, 1.2f * pi, 2.8f * pi), frameworkKnob), 0);
    }

    for (const auto* knobType : { "red", "orange", "black", "white" })
    {
        SCOPED_TRACE (knobType);
        // Each of the four lowercase names has a valid image and draws something other than the
        // framework knob.
        EXPECT_TRUE (phat.getKnobImage (knobType).isValid());
        Knob knob (phat, 80, 80, knobType);
        EXPECT_GT (maxChannelDifference (knob.renderAt (0.3, 1.2f * pi, 2.8f * pi), frameworkKnob), 0);
    }
}

TEST (VelquinHitboxLNF, PlateStrengthFollowsTheHoverAmount)
{
    ManualUiClock clock;
    auto lookAndFeel = makeHitboxLookAndFeel();
    InfoPanelToggleHitboxButton hitbox ("Info");
    hitbox.setLookAndFeel (lookAndFeel.get());
    hitbox.setSize (128, 64);

    // Advances the manual clock by the given time, runs one timer tick and reads the plate's alpha
    // at the centre.
    const auto plateAlphaAt = [&] (juce::uint32 elapsedMs)
    {
        clock.advance (elapsedMs);
        hitbox.timerCallback();
        return renderComponent (hitbox).getPixelAt (64, 32).getAlpha();
    };

    // Half way through the fade in (75 ms) the smoothstep is at 0.5: alpha round(0.4 x 255).
    hitbox.animateHoverTo (1.0f);
    EXPECT_EQ (plateAlphaAt (75), 102);
    // The second call brings the total to 150 ms, the end of the fade in: alpha round(0.8 x 255) =
    // 204, the same full plate a plain button shows when highlighted.
    EXPECT_EQ (plateAlphaAt (75), 204);

    // The plate is the only thing drawn: dark, with rounded corners, and never the (light) text.
    const auto lit = renderComponent (hitbox);
    EXPECT_NEAR (lit.getPixelAt (64, 32).getRed(), 0x1c, 1);
    EXPECT_EQ (lit.getPixelAt (0, 0).getAlpha(), 0);

    for (int y = 0; y < lit.getHeight(); ++y)
    {
        for (int x = 0; x < lit.getWidth(); ++x)
        {
            const auto pixel = lit.getPixelAt (x, y).getPixelARGB(); // premultiplied: exact at any alpha
            // Red may not exceed the plate's red scaled by the pixel's alpha, rounded up, plus
            // one. At alpha 204 the bound is (204 x 28 + 254) / 255 + 1 = 24, so any light text
            // pixel fails.
            ASSERT_LE (pixel.getRed(), (pixel.getAlpha() * 0x1c + 254) / 255 + 1) << x << "," << y;
        }
    }

    // Almost faded out: nothing at all.
    hitbox.animateHoverTo (0.0f);
    clock.advance (149);
    hitbox.timerCallback();
    // The hover amount is checked first, so a transparent render shows that a nearly zero hover
    // draws nothing.
    ASSERT_LE (hitbox.getHoverAmount(), 0.001f);
    EXPECT_TRUE (isTransparentIn (renderComponent (hitbox), hitbox.getLocalBounds()));

    hitbox.setLookAndFeel (nullptr);
}

TEST (VelquinHitboxLNF, OtherButtonsShowThePlateOnlyWhenHighlightedOrDown)
{
    auto lookAndFeel = makeHitboxLookAndFeel();
    juce::TextButton button ("plain");
    button.setSize (60, 30);

    const auto plateAlpha = [&] (bool highlighted, bool down)
    {
        return paintInto (60, 30, [&] (juce::Graphics& g)
                          { lookAndFeel->drawButtonBackground (g, button, juce::Colours::red, highlighted, down); })
            .getPixelAt (30, 15)
            .getAlpha();
    };

    // With neither highlighted nor down there is no plate; either one alone gives the full plate
    // at alpha 204.
    EXPECT_EQ (plateAlpha (false, false), 0);
    EXPECT_EQ (plateAlpha (true, false), 204);
    EXPECT_EQ (plateAlpha (false, true), 204);
}

TEST (VelquinDialogLookAndFeel, TextFieldIsRoundedAndUnfocusedFieldHasNoOutline)
{
    VelquinDialogLookAndFeel lookAndFeel;
    // The dialog look-and-feel sets the window background to opaque 0x4c4c4c.
    EXPECT_EQ (lookAndFeel.findColour (juce::ResizableWindow::backgroundColourId), juce::Colour (0xff4c4c4c));

    juce::TextEditor field;
    field.setSize (200, 40);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xff202020));

    const auto background = paintInto (200, 40, [&] (juce::Graphics& g)
                                       { lookAndFeel.fillTextEditorBackground (g, 200, 40, field); });
    // The fill takes the editor's own background colour. The left edge at mid-height is filled, so
    // only the corners are rounded away.
    EXPECT_EQ (background.getPixelAt (100, 20), juce::Colour (0xff202020));
    EXPECT_EQ (background.getPixelAt (0, 0).getAlpha(), 0); // rounded corner
    EXPECT_EQ (background.getPixelAt (0, 20), juce::Colour (0xff202020));

    const auto outline = [&]
    { return paintInto (200, 40, [&] (juce::Graphics& g)
                        { lookAndFeel.drawTextEditorOutline (g, 200, 40, field); }); };
    // An unfocused field gets no outline at all: the whole image stays transparent.
    EXPECT_TRUE (isTransparentIn (outline(), { 0, 0, 200, 40 }));

    // The focused outline is left out: focus needs a desktop window, and JUCE 7.0.5 aborts when it
    // opens one on an X server without a window manager (the headless CI server has none).
}

TEST (TransparentCalloutLaf_Global, CalloutShowsOnlyItsContentAtFullSize)
{
    struct Content : juce::Component
    {
        void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff336699)); }
    };

    TransparentCalloutLaf_Global lookAndFeel;
    juce::Component parent;
    parent.setSize (400, 300);
    parent.setLookAndFeel (&lookAndFeel);

    Content content;
    content.setSize (120, 80);

    {
        // Built with parent as its parent, the box picks up the look-and-feel set on parent; the
        // inner scope destroys the box before that look-and-feel is cleared.
        juce::CallOutBox box (content, { 150, 100, 20, 20 }, &parent);
        box.setArrowSize (0.0f);
        // Laid out again after the arrow size is set to 0, so the arrow takes no room in the box's
        // size.
        box.updatePosition ({ 150, 100, 20, 20 }, parent.getLocalBounds());

        EXPECT_EQ (box.getBorderSize(), 0);
        EXPECT_EQ (box.getWidth(), 120);
        EXPECT_EQ (box.getHeight(), 80);
        EXPECT_EQ (content.getBounds(), box.getLocalBounds());

        // Every pixel of the box must be the content's colour, so the look-and-feel draws no
        // background, frame or arrow around it.
        const auto rendered = renderComponent (box);
        for (int y = 0; y < rendered.getHeight(); ++y)
            for (int x = 0; x < rendered.getWidth(); ++x)
                ASSERT_EQ (rendered.getPixelAt (x, y), juce::Colour (0xff336699)) << x << "," << y;
    }

    parent.setLookAndFeel (nullptr);
}
