/*
 * Builds the tuning panel's two knobs and two switches, which write straight into the EngineTuning
 * values it is given rather than into parameters. The knobs write on every change through
 * onValueChange, clamped to their ranges. The switches flip their flags in handleClick, and
 * refreshToggleButtons redraws both switches and sets the V3 amount knob from the stored value.
 * The destructor clears the callbacks and listeners.
 */
#include "ui/editor/panels/TuningPanel.h"

#include "ui/editor/common/ControlSetup.h"
#include "ui/editor/panels/ButtonColours.h"
#include "ui/toolkit/UiFonts.h"

using namespace ControlSetup;

namespace
{
    constexpr float panelButtonFontHeight = 15.0f;
    constexpr float knobValueFontHeight = 14.0f;
} // namespace

TuningPanel::TuningPanel (EngineTuning& tuningValues, juce::Button::Listener& listener)
    : v3Button ("V3 OFF", UiFonts::montserratMedium (panelButtonFontHeight))
    , tanh27Button ("TANH27 ON", UiFonts::montserratMedium (panelButtonFontHeight))
    , tuning (tuningValues)
    , clickListener (listener)
{
    setComponentID ("tuningPanel");
    setOpaque (false);
    v3Button.setComponentID ("v3Button");
    tanh27Button.setComponentID ("tanh27Button");

    setUpKnob (v3AmountKnob, *this, "white", knobValueFontHeight, juce::Colours::black);
    v3AmountKnob.setComponentID ("v3AmountKnob");
    // Range 0 to 5 in steps of 0.01; the knob gets its starting value only from
    // refreshToggleButtons.
    v3AmountKnob.setRange (0.0, 5.0, 0.01);
    // A double-click, or a click with alt held, sets the knob back to 1.0.
    v3AmountKnob.setDoubleClickReturnValue (true, 1.0, juce::ModifierKeys::altModifier);
    v3AmountKnob.onValueChange = [this]
    {
        // Clamped again so the stored amount stays within 0 to 5 whatever value reaches the knob.
        tuning.v3Amount = (float) juce::jlimit (0.0, 5.0, v3AmountKnob.getValue());
    };

    setUpKnob (trafoDriveKnob, *this, "white", knobValueFontHeight, juce::Colours::black);
    trafoDriveKnob.setComponentID ("trafoDriveKnob");
    setReadout (trafoDriveKnob, Readout::wholeNumberPercent);
    trafoDriveKnob.setRange (50.0, 150.0, 1.0);
    // Set before onValueChange is assigned, so no callback runs for it.
    trafoDriveKnob.setValue (100.0, juce::dontSendNotification);
    trafoDriveKnob.onValueChange = [this]
    {
        tuning.trafoDrivePercent = (float) juce::jlimit (50.0, 150.0, trafoDriveKnob.getValue());
    };
    // Written directly so the stored drive matches the knob's 100 from the start, with no turn of
    // the knob needed.
    tuning.trafoDrivePercent = 100.0f;

    for (auto* button : { &v3Button, &tanh27Button })
    {
        addAndMakeVisible (*button);
        button->addListener (&clickListener);
        // The switches refuse keyboard focus as well as taking the panel style.
        refuseKeyboardFocus (*button);
        applyPanelButtonStyle (*button);
    }

    v3AmountLabel.setComponentID ("v3AmountLabel");
    trafoDriveLabel.setComponentID ("trafoDriveLabel");

    setUpCaption (v3AmountLabel, *this, "v3 amt", juce::Colours::white, true);
    setUpCaption (trafoDriveLabel, *this, "trafo", juce::Colours::white, true);
}

TuningPanel::~TuningPanel()
{
    v3AmountKnob.onValueChange = nullptr;
    trafoDriveKnob.onValueChange = nullptr;

    for (auto* button : { &v3Button, &tanh27Button })
        button->removeListener (&clickListener);
}

bool TuningPanel::handleClick (juce::Button& button)
{
    // Flips by reading the flag and storing its negation, for example false becomes true.
    if (&button == &v3Button)
        tuning.v3Enabled = ! tuning.v3Enabled.load();
    else if (&button == &tanh27Button)
        tuning.tanh27Enabled = ! tuning.tanh27Enabled.load();
    else
        return false;

    // Runs after either flip so captions and colours follow the new flags.
    refreshToggleButtons();
    return true;
}

void TuningPanel::refreshToggleButtons()
{
    const auto v3On = tuning.v3Enabled.load();
    v3Button.setButtonText (v3On ? "V3 ON" : "V3 OFF");
    applyButtonColours (v3Button, toggleButtonColours (v3On));

    // dontSendNotification, so setting the knob from the stored amount does not run onValueChange
    // and write the value back.
    v3AmountKnob.setValue (tuning.v3Amount.load(), juce::dontSendNotification);

    const auto tanh27On = tuning.tanh27Enabled.load();
    tanh27Button.setButtonText (tanh27On ? "TANH27 ON" : "TANH27");
    applyButtonColours (tanh27Button, toggleButtonColours (tanh27On));
}

// The knobs and captions sit where the advanced panel has its own below them.
void TuningPanel::resized()
{
    v3AmountKnob.setBounds (16, 152, 64, 64);
    trafoDriveKnob.setBounds (160, 152, 64, 64);
    v3AmountLabel.setBounds (16, 224, 64, 16);
    trafoDriveLabel.setBounds (160, 224, 64, 16);
    // The switches sit where the advanced panel's top two buttons are.
    v3Button.setBounds (56, 24, 128, 32);
    tanh27Button.setBounds (56, 64, 128, 32);
}
