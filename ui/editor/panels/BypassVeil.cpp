/*
 * Sets up BYP with its attachment and the veil on the parent, then keeps the veil in step with the
 * bypass state. The constructor shows the veil at once for an already bypassed plug-in, and
 * showBypassState fades it afterwards and then asks the window to re-stack.
 */
#include "ui/editor/panels/BypassVeil.h"

#include "engine/parameters/ParameterIds.h"
#include "ui/editor/EditorConstants.h"
#include "ui/editor/common/ControlSetup.h"
#include "ui/toolkit/UiFonts.h"

namespace
{
    constexpr int bypassFadeMs = 150;
    constexpr float barFontHeight = 18.0f;
} // namespace

BypassVeil::BypassVeil (juce::AudioProcessorValueTreeState& parameters, juce::Component& parent, juce::Button::Listener& listener,
                        std::function<void()> restack)
    : bypassButton ("BYP", UiFonts::montserratMedium (barFontHeight))
    , clickListener (listener)
    , updateOverlayOrder (std::move (restack))
{
    bypassButton.setComponentID ("bypassButton");
    ControlSetup::setUpBarButton (bypassButton, parent, clickListener, true, {}, ControlSetup::barCornerRadius);
    bypassAttachment = ControlSetup::attachButton (parameters, ParameterIds::bypassOn, bypassButton);

    bypassOverlay.setComponentID ("bypassOverlay");
    // addChildComponent leaves the veil hidden until the plug-in is bypassed.
    parent.addChildComponent (bypassOverlay);
    bypassOverlay.fillColour = juce::Colours::black;
    bypassOverlay.cornerRadius = 0.0f;

    if (auto* bypass = parameters.getParameter (ParameterIds::bypassOn))
    {
        // Above the normalised midpoint counts as bypassed; with no bypass parameter bypassShown
        // stays false and the veil stays hidden.
        bypassShown = bypass->getValue() > 0.5f;

        if (bypassShown)
        {
            // Set directly with no fade, so a window opened over a bypassed plug-in is dark from
            // the start.
            bypassOverlay.setAlpha (EditorConstants::bypassVeilAlpha);
            bypassOverlay.setVisible (true);
        }
    }
}

BypassVeil::~BypassVeil()
{
    // The listener goes before the attachment is dropped, so dropping it reaches no listener.
    bypassButton.removeListener (&clickListener);
    bypassAttachment.reset();
}

void BypassVeil::showBypassState (bool bypassed)
{
    bypassShown = bypassed;

    if (bypassed)
    {
        // Rises from wherever a running fade-out has left it.
        bypassOverlay.fadeOutMs = 0;
        bypassOverlay.fadeInAndHold (bypassFadeMs, EditorConstants::bypassVeilAlpha);
    }
    else
    {
        bypassOverlay.fadeOutAndHide (bypassFadeMs);
    }

    // Runs after both fades, since each changes which layers should sit on top.
    updateOverlayOrder();
}

bool BypassVeil::handleClick (juce::Button& button) const
{
    return &button == &bypassButton;
}
