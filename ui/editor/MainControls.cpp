/*
 * Builds the five main knobs on the given parent, each bound to its parameter through an
 * attachment, and the level meter that reads the owned feed. The feed is moved in before the meter
 * takes a reference to it, so the member order (meterSource before levelMeter) must stay. resized
 * places only the knobs. The destructor drops every attachment before closing the knobs' inline
 * editors.
 */
#include "ui/editor/MainControls.h"

#include "engine/parameters/ParameterIds.h"
#include "ui/editor/EditorGeometry.h"
#include "ui/editor/common/ControlSetup.h"

using namespace ControlSetup;

// levelMeter is built from *meterSource, which is valid only because meterSource is declared, and
// so initialised, before levelMeter.
MainControls::MainControls (juce::AudioProcessorValueTreeState& parameters, juce::Component& parent,
                            std::unique_ptr<MeterSource> feed)
    : meterSource (std::move (feed))
    , levelMeter (*meterSource)
{
    // The two mix knobs get the larger value font (26) and two-decimal percent readouts; tone tilt
    // shows whole percent on a white knob with black text.
    setUpKnob (tubeMixKnob, parent, "red", 26.0f, juce::Colours::white);
    tubeMixKnob.setComponentID ("tubeMixKnob");
    setReadout (tubeMixKnob, Readout::percentTwoDecimals);
    tubeMixAttachment = attachSlider (parameters, ParameterIds::tubeMix, tubeMixKnob);

    setUpKnob (tapeMixKnob, parent, "orange", 26.0f, juce::Colours::white);
    tapeMixKnob.setComponentID ("tapeMixKnob");
    setReadout (tapeMixKnob, Readout::percentTwoDecimals);
    tapeMixAttachment = attachSlider (parameters, ParameterIds::tapeMix, tapeMixKnob);

    // Input and output gain get no setReadout call, so they keep whatever readout setUpKnob gives
    // them.
    setUpKnob (inputGainKnob, parent, "black", 14.0f, juce::Colours::white);
    inputGainKnob.setComponentID ("inputGainKnob");
    inputGainAttachment = attachSlider (parameters, ParameterIds::inputGain, inputGainKnob);

    setUpKnob (toneTiltKnob, parent, "white", 14.0f, juce::Colours::black);
    toneTiltKnob.setComponentID ("toneTiltKnob");
    setReadout (toneTiltKnob, Readout::wholeNumberPercent);
    toneTiltAttachment = attachSlider (parameters, ParameterIds::toneTilt, toneTiltKnob);

    setUpKnob (outputGainKnob, parent, "black", 14.0f, juce::Colours::white);
    outputGainKnob.setComponentID ("outputGainKnob");
    outputGainAttachment = attachSlider (parameters, ParameterIds::outputGain, outputGainKnob);

    levelMeter.setComponentID ("levelMeter");
    // Not opaque, so JUCE also paints what lies behind the meter's bounds.
    levelMeter.setOpaque (false);
}

// The bindings go before the knobs' inline fields close, so that a value still being typed
// reaches no parameter.
MainControls::~MainControls()
{
    inputGainAttachment.reset();
    toneTiltAttachment.reset();
    outputGainAttachment.reset();
    tubeMixAttachment.reset();
    tapeMixAttachment.reset();

    for (auto* knob : { &tubeMixKnob, &tapeMixKnob, &inputGainKnob, &toneTiltKnob, &outputGainKnob })
        knob->closeInlineEditor();
}

// Only the knobs are placed here; the meter's bounds are set by the window.
void MainControls::resized()
{
    tubeMixKnob.setBounds (EditorGeometry::tubeMixKnob);
    tapeMixKnob.setBounds (EditorGeometry::tapeMixKnob);
    toneTiltKnob.setBounds (EditorGeometry::toneTiltKnob);
    inputGainKnob.setBounds (EditorGeometry::inputGainKnob);
    outputGainKnob.setBounds (EditorGeometry::outputGainKnob);
}
