#pragma once

#include "ArtworkFonts.h"
#include "ArtworkLayout.h"

#include <map>

namespace artwork
{
    using KnobImages = std::map<layout::KnobFinish, juce::Image>;

    // The background with every main knob drawn at its bounds the way the look-and-feel draws it,
    // once each with all knobs at 0, 0.5 and 1, stacked top to bottom. Stand-ins for the editor's
    // own preset bar, LEDs and value read-outs can be added to judge how the children sit on it.
    struct PreviewOptions
    {
        float scale = 2.0f;
        bool withStandIns = true;
        juce::Rectangle<float> area { (float) layout::editorWidth, (float) layout::editorHeight }; // editor pixels to show
    };

    juce::Image renderPreview (const juce::Image& background, const KnobImages& knobs, const ArtworkFonts& fonts, const PreviewOptions& options);
} // namespace artwork
