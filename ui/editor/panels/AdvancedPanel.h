#pragma once

#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/InteractiveSlider.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** The advanced panel on the right: the limiter mode, the TRAFO and TONE switches, the output
    low cut, mix and high cut knobs with their captions, and the version. Everything but the
    limiter mode is bound to its parameter; the limiter mode steps its choice parameter on a click.
    Its buttons report their clicks to the listener it is given, which hands them to handleClick
    (after its click flash). */
class AdvancedPanel : public InfoPanel
{
public:
    AdvancedPanel (juce::AudioProcessorValueTreeState& parameters, juce::Button::Listener& clickListener);
    ~AdvancedPanel() override;

    /** Acts on a click of one of this panel's buttons and returns true; false for any other.
        TRAFO and TONE act through their attachments. */
    bool handleClick (juce::Button& button);

    /** The limiter-mode button shows the mode's own caption and colours. */
    void refreshClipModeButton();

    /** TRAFO and TONE show their parameters in their colours and captions. */
    void refreshToggleButtons();

    void resized() override;

    BarButton clipModeButton, trafoButton, toneButton;
    InteractiveSlider lowCutKnob, globalMixKnob, highCutKnob;
    juce::Label lowCutLabel, mixLabel, highCutLabel;
    juce::Label versionLabel;

private:
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using ButtonAttachment = juce::AudioProcessorValueTreeState::ButtonAttachment;

    void setUpParameterToggle (BarButton& button, const char* parameterID, std::unique_ptr<ButtonAttachment>& attachment);
    bool isParameterOn (const juce::String& parameterID) const;

    juce::AudioProcessorValueTreeState& parameters;
    juce::Button::Listener& clickListener;

    // After the controls they bind, so that they go first.
    std::unique_ptr<SliderAttachment> lowCutAttachment, globalMixAttachment, highCutAttachment;
    std::unique_ptr<ButtonAttachment> trafoAttachment, tonePostAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AdvancedPanel)
};
