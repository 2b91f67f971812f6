#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

/** The editor's look-and-feel, inherited by every child that sets none of its own: rotary knobs
    are drawn from the embedded knob images, chosen by the slider's "knob_type" property, and all
    text lands on the embedded typefaces. */
class PhatLookAndFeel : public juce::LookAndFeel_V4
{
public:
    PhatLookAndFeel();

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override;

    /** Draws the knob image named by the slider's "knob_type" ("red", "orange", "black" or
        "white", matched exactly), turned to the value's angle about its centre and scaled to fit
        the slider's own bounds; any other knob falls back to LookAndFeel_V4's drawing. */
    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider& slider) override;

    /** The image drawn for a "knob_type" value, or a null image when there is none. */
    juce::Image getKnobImage (const juce::String& knobType) const;

    /** The transform drawRotarySlider draws a knob image with, in the slider's coordinates. */
    static juce::AffineTransform knobTransform (int imageWidth, int imageHeight, int sliderWidth, int sliderHeight, float angle);

private:
    std::map<juce::String, juce::Image> knobImages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhatLookAndFeel)
};
