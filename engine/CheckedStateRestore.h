#pragma once

/** How a format client learns whether the plug-in took a saved state. JUCE's
    AudioProcessor::setStateInformation returns nothing, but a VST3 host is to be told when a state
    was not loaded (setState answers kResultFalse), so the patched VST3 client looks for this
    interface on the processor (a dynamic_cast) and restores through it.

    Plain C++ without JUCE, so that JUCE's client can include it ahead of its own namespace. The
    host calls it on the thread it restores state on, never on the audio thread; the answer is the
    return value of that one call, and nothing is kept between calls, so concurrent restores (or
    saves) need nothing more than the restore itself guarantees. */
class CheckedStateRestore
{
public:
    virtual ~CheckedStateRestore() = default;

    /** Restores the plug-in from a block that getStateInformation wrote, exactly as
        setStateInformation does. Returns false when the plug-in refused the block (it holds no
        state of this plug-in, or could not be read) and kept its previous settings; true when it
        took it. */
    virtual bool restoreStateInformation (const void* data, int sizeInBytes) = 0;
};
