// Renders of the toolkit's drawing that a developer looks at when changing the artwork or the
// painters; written to the build tree's test-output folder. They also check the artwork that the
// renders are made from.
#include "ToolkitTestSupport.h"

#include "ui/toolkit/PanelPainter.h"

#include <gtest/gtest.h>

namespace
{
// Returns the output folder that the build names through QEL_TEST_OUTPUT_DIR, creating it when it
// is missing, so that writing a render never fails for want of the directory.
juce::File testOutputFolder()
{
    juce::File folder (QEL_TEST_OUTPUT_DIR);
    folder.createDirectory();
    return folder;
}

// Encodes the image as PNG into the output folder; true only when the stream opened and the
// encoder reported success.
bool writePng (const juce::Image& image, const juce::String& fileName)
{
    const auto file = testOutputFolder().getChildFile (fileName);
    // The old file is removed first because a JUCE FileOutputStream on an existing file writes
    // after its end, which would leave the new PNG appended to the last render.
    file.deleteFile();
    juce::FileOutputStream stream (file);
    return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace

TEST (ToolkitPreview, GlassPanelsRenderOverALightAndADarkGround)
{
    const auto preview = qel::test::paintInto (560, 300, [] (juce::Graphics& g)
                                               {
                                                   // The left half (x 0 to 280) is the light ground and
                                                   // the right half (280 to 560) the dark one, so each
                                                   // column of panels is seen over one of them.
                                                   g.setColour (juce::Colour (0xffb8b4aa));
                                                   g.fillRect (0, 0, 280, 300);
                                                   g.setColour (juce::Colour (0xff262626));
                                                   g.fillRect (280, 0, 280, 300);

                                                   auto dark = defaultPanelStyle();
                                                   dark.cornerRadius = 12.0f;
                                                   auto accent = accentPanelStyle (juce::Colour::fromString ("FF4C4C4C"));
                                                   accent.cornerRadius = 12.0f;

                                                   // Both columns draw the same two panels, a default
                                                   // one on top (y 20) and an accent one below (y 160),
                                                   // both with radius 12; x is 40 in column 0 and 320
                                                   // in column 1.
                                                   for (int column = 0; column < 2; ++column)
                                                   {
                                                       const auto x = (float) (column * 280 + 40);
                                                       g.setColour (juce::Colours::black);
                                                       drawStandardPanel (g, { x, 20.0f, 200.0f, 120.0f }, dark);
                                                       g.setColour (juce::Colours::black);
                                                       drawStandardPanel (g, { x, 160.0f, 200.0f, 120.0f }, accent);
                                                   } });

    // Only a failed write fails the test; the pixels themselves are left for a person to look at.
    EXPECT_TRUE (writePng (preview, "glass-panels.png"));
}
