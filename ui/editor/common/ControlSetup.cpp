/*
 * Free helpers that give knobs, bar buttons and captions a common look, bind controls to
 * parameters only when those parameters exist, and change parameters as host-visible gestures. The
 * choice helpers treat a parameter as three-way, indices 0..2, read and written through the
 * parameter's own normalised range, so cycleChoiceParameter builds on getChoiceIndex and
 * setWithGesture.
 */
#include "ui/editor/common/ControlSetup.h"

#include "ui/toolkit/UiFonts.h"

namespace ControlSetup
{
    void setReadout (InteractiveSlider& knob, Readout readout)
    {
        auto& properties = knob.getProperties();

        // Each readout sets the decimals, the suffix and both properties together, so switching
        // from one readout to another leaves no stale flag behind.
        switch (readout)
        {
            case Readout::percentTwoDecimals:
                knob.setNumDecimalPlacesToDisplay (2);
                // An empty suffix clears any % left by an earlier wholeNumberPercent.
                knob.setTextValueSuffix ({});
                properties.set ("integerDisplay", false);
                properties.set ("percentDisplay", true);
                break;

            case Readout::wholeNumber:
                knob.setNumDecimalPlacesToDisplay (0);
                knob.setTextValueSuffix ({});
                properties.set ("integerDisplay", true);
                properties.set ("percentDisplay", false);
                break;

            case Readout::wholeNumberPercent:
                knob.setNumDecimalPlacesToDisplay (0);
                knob.setTextValueSuffix ("%");
                properties.set ("integerDisplay", true);
                properties.set ("percentDisplay", true);
                break;
        }
    }

    void refuseKeyboardFocus (juce::Component& c)
    {
        // Turns off both ways a component can gain the focus: being asked for it and being
        // clicked.
        c.setWantsKeyboardFocus (false);
        c.setMouseClickGrabsKeyboardFocus (false);
    }

    void setUpKnob (InteractiveSlider& knob, juce::Component& parent, const char* knobType, float valueFontHeight,
                    juce::Colour readoutColour)
    {
        parent.addAndMakeVisible (knob);
        knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        knob.getProperties().set ("knob_type", knobType);
        knob.valueFontHeight = valueFontHeight;
        knob.setColour (juce::Slider::textBoxTextColourId, readoutColour);
    }

    void setUpBarButton (BarButton& button, juce::Component& parent, juce::Button::Listener& listener, bool clickingTogglesState,
                         BarButton::RoundedCorners corners, float cornerRadius)
    {
        parent.addAndMakeVisible (button);
        button.addListener (&listener);

        // Only ever switched on here: a button that already toggles keeps toggling when false is
        // passed.
        if (clickingTogglesState)
            button.setClickingTogglesState (true);

        button.setDrawsOutline (false);
        button.setFlatStyle();
        button.setCornerRadius (cornerRadius);
        button.setRoundedCorners (corners.topLeft, corners.topRight, corners.bottomLeft, corners.bottomRight);
    }

    void applyPanelButtonStyle (BarButton& button)
    {
        button.setDrawsOutline (false);
        button.setFilledStyle();
        button.setCornerRadius (barCornerRadius);
        button.setRoundedCorners (true, true, true, true);
    }

    void setUpCaption (juce::Label& label, juce::Component& parent, const juce::String& text, juce::Colour colour,
                       bool letsClicksThrough)
    {
        parent.addAndMakeVisible (label);
        label.setText (text, juce::dontSendNotification);
        label.setFont (UiFonts::montserratMedium (captionFontHeight));
        label.setColour (juce::Label::textColourId, colour);
        label.setJustificationType (juce::Justification::centred);

        // With both flags false, neither the label nor its children take clicks, which then reach
        // whatever lies beneath.
        if (letsClicksThrough)
            label.setInterceptsMouseClicks (false, false);
    }

    std::unique_ptr<SliderAttachment> attachSlider (juce::AudioProcessorValueTreeState& parameters, const char* parameterID,
                                                    juce::Slider& slider)
    {
        // A missing id gives an empty pointer rather than an attachment, so callers must allow for
        // null.
        if (parameters.getParameter (parameterID) == nullptr)
            return {};

        return std::make_unique<SliderAttachment> (parameters, parameterID, slider);
    }

    std::unique_ptr<ButtonAttachment> attachButton (juce::AudioProcessorValueTreeState& parameters, const char* parameterID,
                                                    juce::Button& button)
    {
        if (parameters.getParameter (parameterID) == nullptr)
            return {};

        return std::make_unique<ButtonAttachment> (parameters, parameterID, button);
    }

    void setWithGesture (juce::RangedAudioParameter& parameter, float normalisedValue)
    {
        // The value is set between begin and end, so the host sees the whole change inside one
        // gesture.
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (normalisedValue);
        parameter.endChangeGesture();
    }

    int getChoiceIndex (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID)
    {
        auto* parameter = parameters.getParameter (parameterID);

        if (parameter == nullptr)
            return 0;

        // The normalised value goes through the parameter's range, is rounded and clamped; for a
        // range of 0..2, normalised 0.5 converts to 1.0 and gives index 1, and anything outside
        // 0..2 is pulled back in.
        return juce::jlimit (0, 2, juce::roundToInt (parameter->convertFrom0to1 (parameter->getValue())));
    }

    int cycleChoiceParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID)
    {
        // Wraps after the last choice: (2 + 1) % 3 = 0. A missing parameter reads as 0, so the
        // call still returns 1 without setting anything.
        const auto next = (getChoiceIndex (parameters, parameterID) + 1) % 3;

        // The new index goes back through the parameter's own range to a normalised value before
        // it is set.
        if (auto* parameter = parameters.getParameter (parameterID))
            setWithGesture (*parameter, parameter->convertTo0to1 ((float) juce::jlimit (0, 2, next)));

        return next;
    }

    void flipParameter (juce::AudioProcessorValueTreeState& parameters, const juce::String& parameterID)
    {
        // Anything below halfway counts as off and becomes 1; anything at 0.5 or above becomes 0.
        if (auto* parameter = parameters.getParameter (parameterID))
            setWithGesture (*parameter, parameter->getValue() < 0.5f ? 1.0f : 0.0f);
    }
} // namespace ControlSetup
