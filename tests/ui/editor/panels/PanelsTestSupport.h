#pragma once

#include "engine/parameters/ParameterLayout.h"
#include "tests/support/BareProcessor.h"
#include "tests/support/MessagePump.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <vector>

namespace qel::test
{
    /** The parameters as the plug-in lays them out, on a processor of their own. */
    struct RealParameterTree
    {
        BareProcessor processor;
        juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS", createParameterLayout() };

        juce::RangedAudioParameter& parameter (const char* id) { return *parameters.getParameter (id); }
        bool isOn (const char* id) { return parameter (id).getValue() > 0.5f; }
    };

    /** A tree that lacks every parameter, as a broken layout would. */
    struct EmptyParameterTree
    {
        BareProcessor processor;
        juce::AudioProcessorValueTreeState parameters { processor, nullptr, "PARAMS", {} };
    };

    /** Stands where the window stands for a part's buttons: notes every click and hands it on,
        as the window hands its clicks to the owning part. */
    struct ClickRecorder : juce::Button::Listener
    {
        std::vector<juce::Button*> clicked;
        std::function<bool (juce::Button&)> handleClick;

        void buttonClicked (juce::Button* button) override
        {
            clicked.push_back (button);

            if (handleClick != nullptr)
                handleClick (*button);
        }
    };

    /** A click as the mouse makes it: delivered through the message loop. */
    inline void click (juce::Button& button)
    {
        button.triggerClick();
        pumpMessages();
    }

    inline juce::uint32 hoverColourOf (juce::Component& c)
    {
        return (juce::uint32) (juce::int64) c.getProperties()["hoverARGB"];
    }

    /** Counts the change gestures a host would see for one parameter. */
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { starting ? ++begun : ++ended; }
        int begun = 0, ended = 0;
    };
} // namespace qel::test
