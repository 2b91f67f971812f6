#pragma once

#include <juce_events/juce_events.h>

namespace juce
{
    // JUCE's own dispatcher of one message from the system queue (defined in juce_events).
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace qel::test
{
    /** Delivers every message that is already queued on the message thread. */
    inline void pumpMessages()
    {
        for (int i = 0; i < 10000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
        {
        }
    }

    /** Delivers messages until the given number of milliseconds has passed; for the few paths
        (plug-in hosting) that post messages from other threads. */
    inline void pumpMessagesFor (int milliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

        while (juce::Time::getMillisecondCounter() < end)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
    }

    /** Delivers messages until the condition holds, for at most the given number of milliseconds;
        true when it holds. For what the system does in its own time, such as a window manager
        mapping a new window. */
    template <typename Condition>
    bool pumpMessagesUntil (Condition&& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }
} // namespace qel::test
