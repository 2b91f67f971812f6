#include "ui/toolkit/PhatLookAndFeel.h"

#include "resources/EmbeddedResources.h"
#include "ui/toolkit/UiFonts.h"

namespace
{
    juce::Image embeddedImage (const char* resourceName)
    {
        int size = 0;
        const auto* data = lookupEmbeddedResource (resourceName, size);

        if (data == nullptr || size <= 0)
            return {};

        // JUCE's image cache keys the decoded image by the data's address, so every editor shares it.
        return juce::ImageCache::getFromMemory (data, size);
    }
} // namespace

PhatLookAndFeel::PhatLookAndFeel()
{
    UiFonts::preloadTypefaces();

    knobImages["red"] = embeddedImage ("PHAT_Knob_Red_png");
    knobImages["orange"] = embeddedImage ("PHAT_Knob_Orange_png");
    knobImages["black"] = embeddedImage ("PHAT_Knob_Black_png");
    knobImages["white"] = embeddedImage ("PHAT_Knob_White_png");
}

juce::Typeface::Ptr PhatLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    UiFonts::preloadTypefaces();

    if (auto typeface = UiFonts::typefaceForFont (font))
        return typeface;

    if (auto typeface = UiFonts::montserratMediumTypeface())
        return typeface;

    // JUCE dereferences whatever a look-and-feel answers, so never hand it null.
    return LookAndFeel_V4::getTypefaceForFont (font);
}

juce::Image PhatLookAndFeel::getKnobImage (const juce::String& knobType) const
{
    const auto found = knobImages.find (knobType);
    return found != knobImages.end() ? found->second : juce::Image();
}

juce::AffineTransform PhatLookAndFeel::knobTransform (int imageWidth, int imageHeight, int sliderWidth, int sliderHeight, float angle)
{
    const auto iw = (float) imageWidth;
    const auto ih = (float) imageHeight;
    const auto s = juce::jmin ((float) sliderHeight / ih, (float) sliderWidth / iw);

    return juce::AffineTransform::rotation (angle, iw * 0.5f, ih * 0.5f)
        .scaled (s)
        .translated (((float) sliderWidth - s * iw) * 0.5f, ((float) sliderHeight - s * ih) * 0.5f);
}

void PhatLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                        float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider)
{
    const auto image = getKnobImage (slider.getProperties()["knob_type"].toString());

    if (! image.isValid() || image.getWidth() < 1 || image.getHeight() < 1)
    {
        LookAndFeel_V4::drawRotarySlider (g, x, y, width, height, sliderPos, rotaryStartAngle, rotaryEndAngle, slider);
        return;
    }

    // The artwork points straight up, so the whole image turns with the value; the knob fits the
    // slider component itself, not the area JUCE offers for the rotary track.
    const auto angle = rotaryStartAngle + sliderPos * (rotaryEndAngle - rotaryStartAngle);
    g.drawImageTransformed (image, knobTransform (image.getWidth(), image.getHeight(), slider.getWidth(), slider.getHeight(), angle), false);
}
