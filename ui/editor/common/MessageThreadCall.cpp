/*
 * Returns true only on the message thread; off it, posts again there unless the window is closing,
 * and returns false without a message manager.
 */
#include "ui/editor/common/MessageThreadCall.h"

#include <juce_events/juce_events.h>

bool MessageThreadCall::isMessageThreadElsePost (const bool& isClosing, std::function<void()> again)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
        return false;

    if (messageManager->isThisTheMessageThread())
        return true;

    if (! isClosing)
        juce::MessageManager::callAsync (std::move (again));

    return false;
}
