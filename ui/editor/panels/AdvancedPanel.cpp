/*
 * Builds and lays out the advanced panel: three buttons, three knobs bound to parameters through
 * slider attachments, their captions and a version caption. The limiter-mode button has no
 * attachment, so handleClick steps its choice parameter and refreshClipModeButton redraws it.
 * TRAFO and TONE toggle through button attachments and only take their captions and colours from
 * refreshToggleButtons. The destructor unhooks the click listener, drops every attachment and only
 * then closes the knobs' inline editors.
 */
#include "ui/editor/panels/AdvancedPanel.h"

#include "engine/parameters/ParameterIds.h"
#include "ui/editor/common/ControlSetup.h"
#include "ui/editor/panels/ButtonColours.h"
#include "ui/toolkit/UiFonts.h"

using namespace ControlSetup;

namespace
{
    constexpr float panelButtonFontHeight = 15.0f;
    constexpr float knobValueFontHeight = 16.0f;

    const juce::Colour versionColour { 0xffec5a37 };
} // namespace

AdvancedPanel::AdvancedPanel (juce::AudioProcessorValueTreeState& parameterTree, juce::Button::Listener& listener)
    : clipModeButton ("SAFE", UiFonts::montserratMedium (panelButtonFontHeight))
    , trafoButton ("TRAFO", UiFonts::montserratMedium (panelButtonFontHeight))
    , toneButton ("TONE: PRE", UiFonts::montserratMedium (panelButtonFontHeight))
    , parameters (parameterTree)
    , clickListener (listener)
{
    setComponentID ("advancedPanel");
    setOpaque (false);
    clipModeButton.setComponentID ("clipModeButton");
    trafoButton.setComponentID ("trafoButton");
    toneButton.setComponentID ("toneButton");

    addAndMakeVisible (clipModeButton);
    // The limiter-mode button is wired by hand: it has no attachment and does not toggle on click,
    // so setUpParameterToggle does not fit it.
    clipModeButton.addListener (&clickListener);
    setUpParameterToggle (trafoButton, ParameterIds::trafoOn, trafoAttachment);
    setUpParameterToggle (toneButton, ParameterIds::tonePost, tonePostAttachment);

    // Styled after set-up so all three buttons share one look whichever way they were wired.
    for (auto* button : { &clipModeButton, &trafoButton, &toneButton })
        applyPanelButtonStyle (*button);

    setUpKnob (lowCutKnob, *this, "white", knobValueFontHeight, juce::Colours::black);
    lowCutKnob.setComponentID ("lowCutKnob");
    // The filter knobs read as whole numbers and the mix knob as a whole-number percent.
    setReadout (lowCutKnob, Readout::wholeNumber);
    lowCutAttachment = attachSlider (parameters, ParameterIds::outLowCutFreq, lowCutKnob);

    setUpKnob (globalMixKnob, *this, "white", knobValueFontHeight, juce::Colours::black);
    globalMixKnob.setComponentID ("globalMixKnob");
    setReadout (globalMixKnob, Readout::wholeNumberPercent);
    globalMixAttachment = attachSlider (parameters, ParameterIds::globalMix, globalMixKnob);

    setUpKnob (highCutKnob, *this, "white", knobValueFontHeight, juce::Colours::black);
    highCutKnob.setComponentID ("highCutKnob");
    setReadout (highCutKnob, Readout::wholeNumber);
    highCutAttachment = attachSlider (parameters, ParameterIds::outHighCutFreq, highCutKnob);

    lowCutLabel.setComponentID ("lowCutLabel");
    mixLabel.setComponentID ("mixLabel");
    highCutLabel.setComponentID ("highCutLabel");
    versionLabel.setComponentID ("versionLabel");

    setUpCaption (lowCutLabel, *this, "hpf", juce::Colours::white, false);
    setUpCaption (mixLabel, *this, "mix", juce::Colours::white, false);
    setUpCaption (highCutLabel, *this, "lpf", juce::Colours::white, false);

    setUpCaption (versionLabel, *this, juce::String ("Qel v") + JucePlugin_VersionString, versionColour, true);
    // Set after setUpCaption so that it replaces the font the caption was given there.
    versionLabel.setFont (UiFonts::montserratBold (captionFontHeight));
}

// The bindings go before the knobs' inline fields close, so that a value still being typed
// reaches no parameter.
AdvancedPanel::~AdvancedPanel()
{
    // The listener is unhooked from all three buttons first, so nothing done during teardown
    // reaches it.
    for (auto* button : { &clipModeButton, &trafoButton, &toneButton })
        button->removeListener (&clickListener);

    lowCutAttachment.reset();
    globalMixAttachment.reset();
    highCutAttachment.reset();
    trafoAttachment.reset();
    tonePostAttachment.reset();

    for (auto* knob : { &lowCutKnob, &globalMixKnob, &highCutKnob })
        knob->closeInlineEditor();
}

bool AdvancedPanel::handleClick (juce::Button& button)
{
    if (&button == &clipModeButton)
    {
        // Steps the parameter, then redraws at once so the caption and colours follow the click.
        cycleChoiceParameter (parameters, ParameterIds::clipMode);
        refreshClipModeButton();
        return true;
    }

    // TRAFO and TONE have already toggled on the click and their attachments carry that to the
    // parameters, so they are only claimed here.
    return &button == &trafoButton || &button == &toneButton;
}

void AdvancedPanel::refreshClipModeButton()
{
    // The index picks only the colours; the caption comes from the parameter's own text below.
    const auto index = getChoiceIndex (parameters, ParameterIds::clipMode);

    // The caption is the choice's own name ("OFF", "SAFE", "AGGRO").
    if (auto* clipMode = parameters.getParameter (ParameterIds::clipMode))
        clipModeButton.setButtonText (clipMode->getCurrentValueAsText());

    // With no clipMode parameter the caption stays as it was, but the colours are still applied
    // for whatever index came back.
    applyButtonColours (clipModeButton, clipModeColours (index));
}

void AdvancedPanel::refreshToggleButtons()
{
    const auto trafoOn = isParameterOn (ParameterIds::trafoOn);
    applyButtonColours (trafoButton, toggleButtonColours (trafoOn));

    const auto tonePost = isParameterOn (ParameterIds::tonePost);
    // Only TONE changes its caption; TRAFO keeps its caption and shows its state through its
    // colours alone.
    toneButton.setButtonText (tonePost ? "TONE: POST" : "TONE: PRE");
    applyButtonColours (toneButton, toggleButtonColours (tonePost));
}

void AdvancedPanel::resized()
{
    // Fixed coordinates in the panel's own space: buttons 32 high, 8 apart (24, 64, 104); knobs 64
    // wide, 8 apart (16, 88, 160), captions 8 below them at 224; the version spans 16 to 224, the
    // knob row's full width.
    clipModeButton.setBounds (56, 24, 128, 32);
    trafoButton.setBounds (56, 64, 128, 32);
    toneButton.setBounds (56, 104, 128, 32);
    lowCutKnob.setBounds (16, 152, 64, 64);
    globalMixKnob.setBounds (88, 152, 64, 64);
    highCutKnob.setBounds (160, 152, 64, 64);
    lowCutLabel.setBounds (16, 224, 64, 16);
    mixLabel.setBounds (88, 224, 64, 16);
    highCutLabel.setBounds (160, 224, 64, 16);
    versionLabel.setBounds (16, 256, 208, 16);
}

// The button reports its clicks before its attachment binds it, as every panel button does.
void AdvancedPanel::setUpParameterToggle (BarButton& button, const char* parameterID,
                                          std::unique_ptr<ButtonAttachment>& attachment)
{
    addAndMakeVisible (button);
    button.addListener (&clickListener);
    // A click flips the toggle state, which the attachment then writes to the parameter.
    button.setClickingTogglesState (true);
    attachment = attachButton (parameters, parameterID, button);
}

bool AdvancedPanel::isParameterOn (const juce::String& parameterID) const
{
    // The parameter value is normalised to 0..1, so anything above the midpoint counts as on; a
    // missing parameter reads as off.
    if (auto* parameter = parameters.getParameter (parameterID))
        return parameter->getValue() > 0.5f;

    return false;
}
