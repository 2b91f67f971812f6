#pragma once

#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/InteractiveSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** How the editor's controls are dressed and bound to their parameters, shared by every part that
    builds some, and the one way the editor changes a parameter on the musician's behalf. */
namespace ControlSetup
{
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    constexpr float barCornerRadius = 12.0f;
    constexpr float captionFontHeight = 16.0f;

    /** Read-out settings a knob's value text follows (properties read by InteractiveSlider). */
    enum class Readout
    {
        percentTwoDecimals,
        wholeNumber,
        wholeNumberPercent
    };

    void setReadout (InteractiveSlider& knob, Readout readout);

    void refuseKeyboardFocus (juce::Component& c);

    /** A rotary knob on parent with the filmstrip knobType and its value text's height and colour. */
    void setUpKnob (InteractiveSlider& knob, juce::Component& parent, const char* knobType, float valueFontHeight,
                    juce::Colour readoutColour);

    /** A flat bar button on parent reporting its clicks to listener, rounded at corners. */
    void setUpBarButton (BarButton& button, juce::Component& parent, juce::Button::Listener& listener, bool clickingTogglesState,
                         BarButton::RoundedCorners corners, float cornerRadius);

    /** The filled, fully rounded look of the buttons on the side panels. */
    void applyPanelButtonStyle (BarButton& button);

    /** A centred caption on parent; one that lets clicks through leaves them to the control below. */
    void setUpCaption (juce::Label& label, juce::Component& parent, const juce::String& text, juce::Colour colour,
                       bool letsClicksThrough);

    /** The attachment of a control to its parameter, or none when the parameters lack it: the
        control then stays unbound. */
    std::unique_ptr<SliderAttachment> attachSlider (juce::AudioProcessorValueTreeState& parameters, const char* parameterID,
                                                    juce::Slider& slider);
    std::unique_ptr<ButtonAttachment> attachButton (juce::AudioProcessorValueTreeState& parameters, const char* parameterID,
                                                    juce::Button& button);

    /** Sets a parameter as one gesture of the musician, so that a host records it as one change. */
    void setWithGesture (juce::RangedAudioParameter& parameter, float normalisedValue);

    /** The index (0..2) of a three-way choice parameter; 0 when there is no such parameter. */
    int getChoiceIndex (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID);

    /** Steps a three-way choice parameter to its next choice, wrapping; returns that choice. */
    int cycleChoiceParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID);

    /** Turns an on/off parameter over; nothing when there is no such parameter. */
    void flipParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID);
} // namespace ControlSetup
