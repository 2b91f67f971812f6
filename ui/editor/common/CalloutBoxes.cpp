#include "ui/editor/common/CalloutBoxes.h"

namespace
{
    constexpr int calloutFadeInMs = 150;

    /** A modal call-out box and its content, owned by JUCE's modal component manager, which
        deletes them once the box has left its modal state (a click outside, Escape, or the
        editor closing it). This is what juce::CallOutBox::launchAsynchronously builds, without
        its 200 ms check that dismisses the box whenever JUCE 7 thinks the process is not in the
        foreground: on Linux that means none of its windows holds the keyboard focus, which is
        the rule in hosts that keep the focus in their own window, so the box would close under
        the musician's pointer. */
    class ModalCallout : public juce::ModalComponentManager::Callback
    {
    public:
        static juce::CallOutBox& launch (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target, juce::Component& parent)
        {
            auto* callout = new ModalCallout (std::move (content), target, parent);

            // The manager owns callout from here on. Only a box on screen can take the focus
            // (for Escape); an editor a host has not shown yet is not.
            callout->box.enterModalState (parent.isShowing(), callout);
            return callout->box;
        }

        void modalStateFinished (int) override {}

    private:
        ModalCallout (std::unique_ptr<juce::Component> contentToOwn, juce::Rectangle<int> target, juce::Component& parent)
            : content (std::move (contentToOwn))
            , box (*content, target, &parent)
        {
            box.setVisible (true);
        }

        // The box refers to the content, so it is declared after it and goes first.
        std::unique_ptr<juce::Component> content;
        juce::CallOutBox box;

        JUCE_DECLARE_NON_COPYABLE (ModalCallout)
    };
} // namespace

//==============================================================================
CalloutBoxes::CalloutBoxes (juce::Component& parentOfBoxes, juce::ComponentListener& listener)
    : parent (parentOfBoxes)
    , boxListener (listener)
{
}

CalloutBoxes::~CalloutBoxes() = default;

void CalloutBoxes::launchCalloutBox (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target,
                                     const std::function<void (juce::CallOutBox&)>& place,
                                     juce::Component::SafePointer<juce::CallOutBox>& tracker)
{
    auto& box = ModalCallout::launch (std::move (content), target, parent);

    box.setLookAndFeel (&lookAndFeel);

    // JUCE 7 keeps at least the arrow size as a border around the content.
    box.setArrowSize (0.0f);
    box.addComponentListener (&boxListener);

    // Placed before the fade starts: the animator holds the box at the bounds it has then.
    place (box);

    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, calloutFadeInMs);

    tracker = &box;
}

void CalloutBoxes::releaseCalloutBox (juce::CallOutBox& box)
{
    box.removeComponentListener (&boxListener);

    // Nothing of the parent stays with a box that JUCE deletes later: the parent may be gone by then.
    box.setLookAndFeel (nullptr);

    // Hiding a box that holds the focus hands the focus to the parent, which can take it only while
    // it is on screen (not, for example, once a host has taken it out of its window to close it).
    if (! parent.isShowing() && box.hasKeyboardFocus (true))
        box.giveAwayKeyboardFocus();

    box.setVisible (false);

    // Ends the modal state now rather than from a posted message, so the very next click reaches
    // the control under the box. The modal manager then deletes the box and its content.
    box.exitModalState (0);
}
