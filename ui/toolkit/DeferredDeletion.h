#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** Deletes a component from the message loop, once the handler that is running has returned.

    For components whose deletion is decided inside one of their own (or a child's) event handlers:
    JUCE 7 goes on reading the handler's object after such a callback returns. The component is
    deleted when the posted message runs, or, should the message loop shut down first, when the
    message is discarded; someone else deleting it in the meantime is noticed and left alone. */
void deleteComponentAsync (juce::Component* component);
