#pragma once

#include "ui/toolkit/InteractiveSlider.h"
#include "ui/toolkit/LedBar.h"
#include "ui/toolkit/MeterSource.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The five main knobs bound to their parameters, and the output meter with the feed it polls.
    The knobs go onto the parent as the part is made, in the order tube mix, tape mix, input gain,
    tone tilt, output gain; the meter, which sits on top of the window's other children, is left
    for the window to add. */
class MainControls
{
public:
    MainControls (juce::AudioProcessorValueTreeState& parameters, juce::Component& parent, std::unique_ptr<MeterSource> meterSource);
    ~MainControls();

    /** Places the knobs; the meter is placed with the window's overlays. */
    void resized();

    InteractiveSlider tubeMixKnob, tapeMixKnob, inputGainKnob, toneTiltKnob, outputGainKnob;

    /** The meter's feed, made before the meter that reads it and gone after it. */
    const std::unique_ptr<MeterSource> meterSource;
    LEDBar levelMeter;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;

    // After the knobs they bind, so that they go first.
    std::unique_ptr<SliderAttachment> inputGainAttachment, toneTiltAttachment, outputGainAttachment, tubeMixAttachment,
        tapeMixAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainControls)
};
