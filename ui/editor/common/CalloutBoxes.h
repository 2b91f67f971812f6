#pragma once

#include "ui/toolkit/VelquinLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** The call-out boxes opened over one component (the editor: the preset browser and the state
    menu), dressed alike, and the look-and-feel they share, which lives as long as this object. */
class CalloutBoxes
{
public:
    /** parent: the component the boxes open over; boxListener is told about every box. */
    CalloutBoxes (juce::Component& parent, juce::ComponentListener& boxListener);
    ~CalloutBoxes();

    /** Shows content in a call-out box over the parent aimed at target, dressed like every box
        (the call-out look-and-feel, no arrow border, the listener listening), placed by place,
        then faded in; tracker keeps the box. */
    void launchCalloutBox (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target,
                           const std::function<void (juce::CallOutBox&)>& place,
                           juce::Component::SafePointer<juce::CallOutBox>& tracker);

    /** Closes a box at once: the listener no longer listens to it, it is hidden, takes back the
        call-out look-and-feel and ends its modal state; JUCE deletes it afterwards. */
    void releaseCalloutBox (juce::CallOutBox& box);

    TransparentCalloutLaf_Global& calloutLookAndFeel() noexcept { return lookAndFeel; }

private:
    juce::Component& parent;
    juce::ComponentListener& boxListener;
    TransparentCalloutLaf_Global lookAndFeel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CalloutBoxes)
};
