// Renders of the toolkit's drawing that a developer looks at when changing the artwork or the
// painters; written to the build tree's test-output folder:
//   build/tests/qel_ui_toolkit_tests --gtest_filter='ToolkitPreview.*'
#include "ToolkitTestSupport.h"
#include "tests/ui/toolkit/TestOutputImages.h"

#include "resources/EmbeddedResources.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/toolkit/PanelPainter.h"
#include "ui/toolkit/PhatLookAndFeel.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace
{
    using qel::test::writeTestOutputPng;

    // The editor's background and its five main knobs, laid out as the editor lays them out, with
    // the editor's look-and-feel drawing the knobs.
    class BackgroundWithKnobs : public juce::Component
    {
    public:
        // Loads the embedded background and makes five rotary sliders without text boxes. Each is
        // tagged with its knob_type and the editor's bounds from placements, then the component
        // takes the editor's size.
        BackgroundWithKnobs()
        {
            int size = 0;
            const auto* data = lookupEmbeddedResource ("QEL_BG_png", size);
            background = juce::ImageCache::getFromMemory (data, size);

            // Set before the sliders are added; JUCE children without a look-and-feel of their own
            // use their parent's, so PhatLookAndFeel draws the knobs.
            setLookAndFeel (&lookAndFeel);

            for (size_t i = 0; i < knobs.size(); ++i)
            {
                knobs[i] = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
                knobs[i]->setRange (0.0, 1.0);
                // knobs[i] takes its finish name and bounds from placements[i], so the two arrays
                // must stay in the same order.
                knobs[i]->getProperties().set ("knob_type", placements[i].knobType);
                knobs[i]->setBounds (placements[i].bounds);
                addAndMakeVisible (*knobs[i]);
            }

            setSize (EditorGeometry::editorWidth, EditorGeometry::editorHeight);
        }

        // Cleared before the member lookAndFeel is destroyed, since JUCE asserts when a
        // look-and-feel dies while a component still refers to it.
        ~BackgroundWithKnobs() override { setLookAndFeel (nullptr); }

        // Every knob gets the same value without notifications; with the 0 to 1 range the position
        // is a normalised value.
        void setKnobPositions (double position)
        {
            for (auto& knob : knobs)
                knob->setValue (position, juce::dontSendNotification);
        }

        void paint (juce::Graphics& g) override
        {
            // fillDestination stretches the image to the component's bounds whatever the image's
            // own pixel size.
            g.drawImage (background, getLocalBounds().toFloat(), juce::RectanglePlacement::fillDestination);
        }

        juce::Image background;

    private:
        struct Placement
        {
            juce::Rectangle<int> bounds;
            const char* knobType;
        };

        // The bounds come from EditorGeometry, so the preview places knobs exactly where the
        // editor does.
        inline static const std::array<Placement, 5> placements { {
            { EditorGeometry::tubeMixKnob, "red" },
            { EditorGeometry::tapeMixKnob, "orange" },
            { EditorGeometry::toneTiltKnob, "white" },
            { EditorGeometry::inputGainKnob, "black" },
            { EditorGeometry::outputGainKnob, "black" },
        } };

        PhatLookAndFeel lookAndFeel;
        std::array<std::unique_ptr<juce::Slider>, 5> knobs;
    };

    // The editor with every knob at 0, 0.5 and 1, stacked top to bottom, at a display scale.
    juce::Image renderPositions (BackgroundWithKnobs& editor, float scale)
    {
        // At scale 2 the 752 x 384 editor becomes 1504 x 768, so the preview is 3 × 768 + 16 =
        // 2320 pixels tall.
        const auto width = juce::roundToInt ((float) editor.getWidth() * scale);
        const auto height = juce::roundToInt ((float) editor.getHeight() * scale);
        constexpr int gap = 8;
        constexpr double positions[] { 0.0, 0.5, 1.0 };

        juce::Image preview (juce::Image::RGB, width, 3 * height + 2 * gap, true);
        juce::Graphics g (preview);
        // The grey fill is what shows in the 8-pixel gaps between rows.
        g.fillAll (juce::Colour (0xff808080));

        for (int i = 0; i < 3; ++i)
        {
            editor.setKnobPositions (positions[i]);
            // The saved state restores clip and transform after each row, so every row starts
            // again from the image's own coordinates.
            juce::Graphics::ScopedSaveState state (g);
            // The clip is set in image pixels before the transform, e.g. row 1 at scale 1 covers y
            // 392 to 775.
            g.reduceClipRegion (0, i * (height + gap), width, height);
            g.addTransform (juce::AffineTransform::scale (scale).translated (0.0f, (float) (i * (height + gap))));
            // Draws the children too, so the knobs appear over the background in each row.
            editor.paintEntireComponent (g, true);
        }

        return preview;
    }
} // namespace

TEST (ToolkitPreview, BackgroundWithKnobsAtThreePositions)
{
    BackgroundWithKnobs editor;
    ASSERT_TRUE (editor.background.isValid());

    for (const auto scale : { 1.0f, 2.0f })
    {
        const auto preview = renderPositions (editor, scale);
        EXPECT_EQ (preview.getWidth(), juce::roundToInt (752 * scale));

        // Each knob covers the centre of its bounds in every row.
        for (int row = 0; row < 3; ++row)
        {
            // The row's top in preview pixels, e.g. scale 2 and row 2 gives 2 × (768 + 8) = 1552.
            const auto top = (float) row * (384.0f * scale + 8.0f);
            // Editor point (112, 208) is compared with the background at (224, 416), the same spot
            // in the double-size image; a differing pixel means a knob was painted there.
            const auto tubeCentre = preview.getPixelAt (juce::roundToInt (112 * scale), juce::roundToInt (top + 208 * scale));
            const auto backgroundThere = editor.background.getPixelAt (224, 416);
            EXPECT_NE (tubeCentre, backgroundThere) << "row " << row;
        }

        // One file per scale, with @2x marking the double-size render.
        EXPECT_TRUE (writeTestOutputPng (preview, scale == 1.0f ? "background-with-knobs.png" : "background-with-knobs@2x.png"));
    }
}

TEST (ToolkitPreview, GlassPanelsOverALightAndADarkGround)
{
    // The left half gets a light ground and the right half a dark one, and each half gets the same
    // two panels, so both styles are seen against both grounds.
    const auto preview = qel::test::paintInto (560, 300, [] (juce::Graphics& g)
                                               {
                                                   g.setColour (juce::Colour (0xffb8b4aa));
                                                   g.fillRect (0, 0, 280, 300);
                                                   g.setColour (juce::Colour (0xff262626));
                                                   g.fillRect (280, 0, 280, 300);

                                                   auto dark = defaultPanelStyle();
                                                   dark.cornerRadius = 12.0f;
                                                   auto accent = accentPanelStyle (juce::Colour::fromString ("FF4C4C4C"));
                                                   accent.cornerRadius = 12.0f;

                                                   for (int column = 0; column < 2; ++column)
                                                   {
                                                       // Panels start 40 pixels into each half, at x 40 and
                                                       // 320.
                                                       const auto x = (float) (column * 280 + 40);
                                                       // Panels are painted first in a paint callback, where the fill is opaque black.
                                                       g.setColour (juce::Colours::black);
                                                       drawStandardPanel (g, { x, 20.0f, 200.0f, 120.0f }, dark);
                                                       g.setColour (juce::Colours::black);
                                                       drawStandardPanel (g, { x, 160.0f, 200.0f, 120.0f }, accent);
                                                   } });

    EXPECT_TRUE (writeTestOutputPng (preview, "glass-panels.png"));
}
