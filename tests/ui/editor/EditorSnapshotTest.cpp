// Offscreen renders of the whole editor in its main states, written as PNGs for a developer to
// look at, with a few pixels checked that prove the layout:
//   build/tests/qel_editor_tests --gtest_filter='EditorSnapshot.*'
// writes build/test-output/editor-*.png.
//
// The README's picture of the editor (docs/editor.png) is made here too, and this test fails when
// the editor no longer looks like it. After a change to the look, refresh it with
//   QEL_UPDATE_README_PICTURE=1 build/tests/qel_editor_tests --gtest_filter='EditorSnapshot.Readme*'
// look at it, and commit it.
#include "EditorTestSupport.h"
#include "tests/ui/TestOutputImages.h"

#include <cmath>
#include <cstdlib>

namespace
{
    void writePng (const juce::Image& image, const juce::String& fileName)
    {
        ASSERT_TRUE (qel::test::writeTestOutputPng (image, fileName)) << fileName;
    }

    float brightness (const juce::Image& image, int x, int y)
    {
        return image.getPixelAt (x, y).getPerceivedBrightness();
    }

    /** The largest difference of any colour channel between two pixels, 0..255. */
    int difference (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    /** How much of a picture differs visibly from another of the same size. */
    struct PictureDifference
    {
        int visiblyDifferentPixels = 0;
        double meanChannelDifference = 0.0; // 0..255
    };

    PictureDifference compare (const juce::Image& a, const juce::Image& b)
    {
        // Antialiased edges of text and curves may come out a little differently with another
        // FreeType; a change of the look moves far more than that.
        constexpr int visibleChannelDifference = 32;

        PictureDifference result;
        double sum = 0.0;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto d = difference (a.getPixelAt (x, y), b.getPixelAt (x, y));
                sum += d;
                result.visiblyDifferentPixels += d > visibleChannelDifference ? 1 : 0;
            }
        }

        result.meanChannelDifference = sum / (double) (a.getWidth() * a.getHeight());
        return result;
    }

    class EditorSnapshot : public qel::test::EditorFixture
    {
    protected:
        juce::Image render()
        {
            qel::test::pumpMessages();
            return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
        }

        /** Plays a steady tone through the processor until the meter has settled on its level.
            The meter's own timer is stopped so that only these polls move it. */
        void playIntoTheMeter (float amplitude)
        {
            constexpr int blockSize = 512;
            editor->levelMeter.stopTimer();
            processor->prepareToPlay (48000.0, blockSize);

            juce::AudioBuffer<float> block (2, blockSize);
            juce::MidiBuffer midi;
            int sample = 0;

            for (int poll = 0; poll < 60; ++poll)
            {
                for (int i = 0; i < blockSize; ++i, ++sample)
                    for (int channel = 0; channel < 2; ++channel)
                        block.setSample (channel, i, amplitude * std::sin (2.0f * juce::MathConstants<float>::pi * 110.0f * (float) sample / 48000.0f));

                processor->processBlock (block, midi);
                editor->levelMeter.timerCallback();
            }
        }

        /** The background image alone, as the editor scales it. */
        juce::Image backgroundOnly() const
        {
            juce::Image image (juce::Image::ARGB, 752, 384, true);
            juce::Graphics g (image);
            g.drawImage (editor->backgroundImage, juce::Rectangle<float> (0.0f, 0.0f, 752.0f, 384.0f),
                         juce::RectanglePlacement::fillDestination);
            return image;
        }
    };
} // namespace

TEST_F (EditorSnapshot, DefaultShowsKnobsMeterAndBarOverTheBackground)
{
    const auto image = render();
    writePng (image, "editor-default.png");

    ASSERT_EQ (image.getWidth(), 752);
    ASSERT_EQ (image.getHeight(), 384);

    const auto background = backgroundOnly();

    // Each knob is drawn where the layout puts it: its face changes the background there.
    const juce::Point<int> knobCentres[] { { 112, 208 }, { 272, 208 }, { 400, 208 }, { 480, 152 }, { 480, 264 } };
    for (auto centre : knobCentres)
    {
        int changed = 0;

        for (int dy = -20; dy <= 20; dy += 4)
            for (int dx = -20; dx <= 20; dx += 4)
                if (difference (image.getPixelAt (centre.x + dx, centre.y + dy),
                                background.getPixelAt (centre.x + dx, centre.y + dy))
                    > 8)
                    ++changed;

        EXPECT_GT (changed, 20) << "knob at " << centre.toString();
    }

    // Between the knobs only the background shows.
    EXPECT_LE (difference (image.getPixelAt (190, 330), background.getPixelAt (190, 330)), 2);

    // The preset bar carries light text on a flat plate, where the background has none.
    int lightPixels = 0;
    for (int x = 300; x < 390; ++x)
        if (brightness (image, x, 32) > 0.7f)
            ++lightPixels;
    EXPECT_GT (lightPixels, 5);
}

TEST_F (EditorSnapshot, BypassVeilDarkensEverythingBelowTheBar)
{
    const auto before = render();

    parameter (ParameterIds::bypassOn).setValueNotifyingHost (1.0f);
    qel::test::pumpMessages();
    finishFade (editor->bypassOverlay);
    const auto bypassed = render();
    writePng (bypassed, "editor-bypassed.png");

    // Below y 60 the black veil at 0.8 leaves a fifth of the brightness; above it nothing changes
    // but the BYP button, which now shows its toggled state.
    for (auto p : { juce::Point<int> { 112, 208 }, { 600, 300 }, { 300, 61 }, { 670, 200 } })
    {
        const auto was = before.getPixelAt (p.x, p.y);
        const auto now = bypassed.getPixelAt (p.x, p.y);
        EXPECT_NEAR (now.getRed(), was.getRed() * 0.2f, 3.0f) << p.toString();
        EXPECT_NEAR (now.getGreen(), was.getGreen() * 0.2f, 3.0f) << p.toString();
    }

    for (auto p : { juce::Point<int> { 100, 30 }, { 300, 32 }, { 545, 32 }, { 300, 58 } })
        EXPECT_EQ (bypassed.getPixelAt (p.x, p.y), before.getPixelAt (p.x, p.y)) << p.toString();
}

TEST_F (EditorSnapshot, AdvancedPanelOpens)
{
    const auto before = render();
    editor->advancedPanelButton.triggerClick();
    const auto image = render();
    writePng (image, "editor-advanced.png");

    // Panel drawn over the right side; the limiter-mode button is lit (SAFE) where it sits.
    EXPECT_GT (difference (image.getPixelAt (530, 100), before.getPixelAt (530, 100)), 8);
    const auto safeButton = image.getPixelAt (504 + 56 + 5, 72 + 24 + 16);
    EXPECT_GT (safeButton.getRed(), 180);
    EXPECT_LT (safeButton.getBlue(), 120);

    // The left side is untouched.
    EXPECT_EQ (image.getPixelAt (112, 208), before.getPixelAt (112, 208));
}

TEST_F (EditorSnapshot, TuningPanelOpens)
{
    const auto before = render();
    editor->toggleTuningPanel();
    const auto image = render();
    writePng (image, "editor-tuning.png");

    EXPECT_GT (difference (image.getPixelAt (530, 100), before.getPixelAt (530, 100)), 8);

    // TANH27 starts on (lit), V3 off (dark).
    const auto tanh = image.getPixelAt (504 + 56 + 5, 72 + 64 + 16);
    const auto v3 = image.getPixelAt (504 + 56 + 5, 72 + 24 + 16);
    EXPECT_GT (tanh.getRed(), 180);
    EXPECT_LT (v3.getRed(), 80);
}

TEST_F (EditorSnapshot, InfoPanelOpens)
{
    const auto before = render();
    editor->infoPanelToggle.triggerClick();
    const auto image = render();
    writePng (image, "editor-info.png");

    // The panel covers the tube knob; SHORTCUTS is lit, MANUAL is not.
    EXPECT_GT (difference (image.getPixelAt (30, 100), before.getPixelAt (30, 100)), 8);
    const auto shortcuts = image.getPixelAt (8 + 56 + 5, 72 + 232 + 16);
    const auto manual = image.getPixelAt (8 + 56 + 5, 72 + 152 + 16);
    EXPECT_GT (shortcuts.getRed(), 180);
    EXPECT_LT (manual.getRed(), 80);

    // The right side is untouched.
    EXPECT_EQ (image.getPixelAt (600, 300), before.getPixelAt (600, 300));
}

TEST_F (EditorSnapshot, ReadmePictureShowsTheEditorAsItLooksNow)
{
    // What a musician sees: a factory preset loaded and a signal lighting the meter.
    editor->loadPreset ("Factory/Vox Analog Crunch");
    qel::test::pumpMessages();
    finishFade (editor->presetLoadFlash);
    finishFade (editor->clickFlash.getOverlay());
    playIntoTheMeter (0.35f);

    const auto image = render();
    writePng (image, "editor-readme.png");
    ASSERT_EQ (image.getWidth(), 752);
    ASSERT_EQ (image.getHeight(), 384);

    const auto picture = juce::File (QEL_SOURCE_DIR).getChildFile ("docs/editor.png");

    if (std::getenv ("QEL_UPDATE_README_PICTURE") != nullptr)
    {
        juce::TemporaryFile temporary (picture);

        {
            juce::FileOutputStream stream (temporary.getFile());
            ASSERT_TRUE (stream.openedOk()) << temporary.getFile().getFullPathName();
            ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, stream));
        }

        ASSERT_TRUE (temporary.overwriteTargetFileWithTemporary()) << picture.getFullPathName();
        return;
    }

    const auto committed = juce::ImageFileFormat::loadFrom (picture);
    ASSERT_TRUE (committed.isValid()) << picture.getFullPathName() << " is missing; write it with QEL_UPDATE_README_PICTURE=1";
    ASSERT_EQ (committed.getBounds(), image.getBounds());

    // The same machine draws the same picture to the byte; allow edge noise of the size of a
    // word of text, far less than a turned knob, another preset's name or a moved control.
    const auto change = compare (committed, image);
    EXPECT_LE (change.visiblyDifferentPixels, image.getWidth() * image.getHeight() / 1000)
        << "docs/editor.png no longer shows the editor as it looks (see editor-readme.png in the test output); "
           "refresh it with QEL_UPDATE_README_PICTURE=1";
    EXPECT_LT (change.meanChannelDifference, 1.0);
}
