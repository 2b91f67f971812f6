#pragma once

#include <functional>

/** For the editor's operations that any thread may ask for but only the message thread may carry
    out (closing a call-out box, for one). */
namespace MessageThreadCall
{
    /** True on the message thread, where the caller goes on at once. Anywhere else false, with
        again posted to the message thread unless isClosing (the window is going away); without a
        message manager false and nothing posted. again must check that its object still exists
        when it runs (a juce::WeakReference or a SafePointer captured by value). */
    bool isMessageThreadElsePost (const bool& isClosing, std::function<void()> again);
} // namespace MessageThreadCall
