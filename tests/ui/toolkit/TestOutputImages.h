#pragma once

#include <juce_graphics/juce_graphics.h>

namespace qel::test
{
    /** Writes image as the PNG fileName into the build tree's test-output folder (the binary's
        QEL_TEST_OUTPUT_DIR, made when missing), replacing an earlier one, for a developer to
        look at. False when it could not be written. */
    inline bool writeTestOutputPng (const juce::Image& image, const juce::String& fileName)
    {
        const juce::File folder (QEL_TEST_OUTPUT_DIR);
        folder.createDirectory();

        const auto file = folder.getChildFile (fileName);
        file.deleteFile();
        juce::FileOutputStream stream (file);
        return stream.openedOk() && juce::PNGImageFormat().writeImageToStream (image, stream);
    }
} // namespace qel::test
