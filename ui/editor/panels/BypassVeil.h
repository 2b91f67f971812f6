#pragma once

#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EphemeralOverlay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

/** BYP, bound to the bypass parameter, and the black veil that darkens the window below its
    header while the plug-in is bypassed. The veil shows at once when the part is made over a
    bypassed plug-in and fades afterwards (showBypassState).

    Made at the end of the window's preset bar: it adds BYP and then the veil to parent, which
    puts them one above the other there. */
class BypassVeil
{
public:
    /** BYP reports its clicks to clickListener, already when its attachment first syncs it;
        updateOverlayOrder re-stacks the window's layers after the veil has changed. */
    BypassVeil (juce::AudioProcessorValueTreeState& parameters, juce::Component& parent, juce::Button::Listener& clickListener,
                std::function<void()> updateOverlayOrder);
    ~BypassVeil();

    /** Fades the veil in (from wherever a running fade has left it) or out. */
    void showBypassState (bool bypassed);

    /** The bypass state the veil last showed. */
    bool shownBypassState() const noexcept { return bypassShown; }

    /** True for BYP, which acts through its attachment. */
    bool handleClick (juce::Button& button) const;

    BarButton bypassButton;
    EphemeralOverlay bypassOverlay;

private:
    juce::Button::Listener& clickListener;
    std::function<void()> updateOverlayOrder;
    bool bypassShown = false;

    // After the button it binds, so that it goes first.
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> bypassAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (BypassVeil)
};
