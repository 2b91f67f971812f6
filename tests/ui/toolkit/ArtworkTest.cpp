// The embedded artwork as the look-and-feel and the editor use it.
#include "ToolkitTestSupport.h"

#include "resources/EmbeddedResources.h"
#include "ui/toolkit/PhatLookAndFeel.h"

#include <gtest/gtest.h>

namespace
{
    using namespace qel::test;

    struct ArtworkImage
    {
        const char* resourceName;
        int width, height;
        const char* knobType; // null for the background
    };

    const ArtworkImage artwork[] {
        { "PHAT_Knob_Red_png", 256, 256, "red" },
        { "PHAT_Knob_Orange_png", 256, 256, "orange" },
        { "PHAT_Knob_Black_png", 128, 128, "black" },
        { "PHAT_Knob_White_png", 128, 128, "white" },
        { "QEL_BG_png", 1504, 768, nullptr },
    };

    juce::Image decode (const char* resourceName)
    {
        int size = 0;
        const auto* data = lookupEmbeddedResource (resourceName, size);
        return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
    }
} // namespace

TEST (Artwork, EveryImageDecodesAtItsSize)
{
    for (const auto& image : artwork)
    {
        SCOPED_TRACE (image.resourceName);
        const auto decoded = decode (image.resourceName);
        ASSERT_TRUE (decoded.isValid());
        EXPECT_EQ (decoded.getWidth(), image.width);
        EXPECT_EQ (decoded.getHeight(), image.height);

        if (image.knobType != nullptr)
        {
            // Knobs are turned over the background, so they carry an alpha channel.
            EXPECT_TRUE (decoded.hasAlphaChannel());
        }
        else
        {
            // The background fills the whole editor: opaque wherever it has an alpha channel or not.
            for (int y = 0; y < decoded.getHeight(); y += 7)
                for (int x = 0; x < decoded.getWidth(); x += 7)
                    ASSERT_EQ (decoded.getPixelAt (x, y).getAlpha(), 255) << x << "," << y;
        }
    }
}

TEST (Artwork, KnobCornersAreTransparentAndTheBodyOpaque)
{
    for (const auto& image : artwork)
    {
        if (image.knobType == nullptr)
            continue;

        SCOPED_TRACE (image.resourceName);
        const auto knob = decode (image.resourceName);
        const auto n = knob.getWidth();
        const auto corner = n / 8;

        // The corners lie outside any turn of the round knob, so they must stay empty.
        for (const auto& area : { juce::Rectangle<int> (0, 0, corner, corner), juce::Rectangle<int> (n - corner, 0, corner, corner),
                                  juce::Rectangle<int> (0, n - corner, corner, corner), juce::Rectangle<int> (n - corner, n - corner, corner, corner) })
            EXPECT_TRUE (isTransparentIn (knob, area)) << area.toString();

        // A margin all round keeps the rim's antialiasing inside the image at every angle.
        EXPECT_TRUE (isTransparentIn (knob, { 0, 0, n, 1 }));
        EXPECT_TRUE (isTransparentIn (knob, { 0, n - 1, n, 1 }));
        EXPECT_TRUE (isTransparentIn (knob, { 0, 0, 1, n }));
        EXPECT_TRUE (isTransparentIn (knob, { n - 1, 0, 1, n }));

        EXPECT_EQ (knob.getPixelAt (n / 2, n / 2).getAlpha(), 255);
    }
}

TEST (Artwork, KnobTurnedHalfWayDiffersOnlyNearThePointer)
{
    // The knob is one image turned as a whole, so its shading must look the same at every angle:
    // turned by 180 degrees, only the pointer (straight up in the file) may change.
    PhatLookAndFeel lookAndFeel;
    constexpr auto pi = juce::MathConstants<float>::pi;

    for (const auto& image : artwork)
    {
        if (image.knobType == nullptr)
            continue;

        SCOPED_TRACE (image.knobType);
        const auto n = image.width;
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
        knob.setLookAndFeel (&lookAndFeel);
        knob.getProperties().set ("knob_type", image.knobType);
        knob.setRange (0.0, 1.0);
        knob.setRotaryParameters (0.0f, pi, true);
        knob.setSize (n, n);

        knob.setValue (0.0, juce::dontSendNotification);
        const auto upright = renderComponent (knob);
        knob.setValue (1.0, juce::dontSendNotification);
        const auto turned = renderComponent (knob);
        knob.setLookAndFeel (nullptr);

        const auto pointerHalfWidth = n / 16;
        const auto pointerLength = n * 3 / 10; // from the rim towards the centre
        int pointerPixelsChanged = 0;

        for (int y = 0; y < n; ++y)
        {
            for (int x = 0; x < n; ++x)
            {
                const auto a = upright.getPixelAt (x, y).getPixelARGB();
                const auto b = turned.getPixelAt (x, y).getPixelARGB();
                const auto difference = juce::jmax (std::abs (a.getAlpha() - b.getAlpha()), std::abs (a.getRed() - b.getRed()),
                                                    juce::jmax (std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())));
                const auto nearPointer = std::abs (x - n / 2) <= pointerHalfWidth && (y < pointerLength || y >= n - pointerLength);

                if (nearPointer)
                    pointerPixelsChanged += difference > 100 ? 1 : 0;
                else
                    ASSERT_LE (difference, 24) << x << "," << y;
            }
        }

        // The pointer itself shows: it has moved from the top to the bottom.
        EXPECT_GT (pointerPixelsChanged, n / 8);
    }
}
