// What the editor's call-out boxes (the preset browser and the state menu) have in common: how
// one is opened over the editor and tracked, and how a close asked for off the message thread
// reaches it.
#include "ui/editor/QelAudioProcessorEditor.h"

namespace
{
    constexpr int calloutFadeInMs = 150;
} // namespace

//==============================================================================
void QelAudioProcessorEditor::launchCalloutBox (std::unique_ptr<juce::Component> content, juce::Rectangle<int> target,
                                                const std::function<void (juce::CallOutBox&)>& place,
                                                juce::Component::SafePointer<juce::CallOutBox>& tracker)
{
    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), target, this);

    if (calloutLookAndFeel != nullptr)
        box.setLookAndFeel (calloutLookAndFeel.get());

    // JUCE 7 keeps at least the arrow size as a border around the content.
    box.setArrowSize (0.0f);
    box.addComponentListener (this);

    // Placed before the fade starts: the animator holds the box at the bounds it has then.
    place (box);

    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, calloutFadeInMs);

    tracker = &box;
    updateOverlayOrder();
}

bool QelAudioProcessorEditor::closesOnMessageThread (void (QelAudioProcessorEditor::*close)())
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return false;

    if (messageManager->isThisTheMessageThread())
        return true;

    if (! isClosing)
        juce::MessageManager::callAsync ([safeThis = juce::Component::SafePointer<QelAudioProcessorEditor> (this), close]
                                         {
                                             if (auto* editor = safeThis.getComponent())
                                                 (editor->*close)(); });

    return false;
}
