#pragma once

#include "engine/EngineTuning.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/InfoPanel.h"
#include "ui/toolkit/InteractiveSlider.h"

/** The tuning panel over the advanced panel: the V3 and TANH27 switches, the V3 amount and the
    transformer drive. They set the engine's tuning values, which are no parameters: nothing binds
    them, so the panel writes them itself and reads them back in refreshToggleButtons. Every new
    panel starts the transformer drive at 100 %. Its buttons report their clicks to the listener
    it is given, which hands them to handleClick (after its click flash). */
class TuningPanel : public InfoPanel
{
public:
    TuningPanel (EngineTuning& tuning, juce::Button::Listener& clickListener);
    ~TuningPanel() override;

    /** Acts on a click of one of this panel's buttons and returns true; false for any other. */
    bool handleClick (juce::Button& button);

    /** V3, TANH27 and the V3 amount show the tuning values; the knob writes nothing back. */
    void refreshToggleButtons();

    void resized() override;

    BarButton v3Button, tanh27Button;
    InteractiveSlider v3AmountKnob;
    juce::Label v3AmountLabel;
    InteractiveSlider trafoDriveKnob;
    juce::Label trafoDriveLabel;

private:
    EngineTuning& tuning;
    juce::Button::Listener& clickListener;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TuningPanel)
};
