#pragma once

#include <juce_core/juce_core.h>

/** Turns a name typed by the user into a file name that is safe on every system the presets
    travel to, or returns an empty string when nothing usable is left (only dots, blanks or
    forbidden characters, or a reserved device name such as "CON" or "com1.txt").
    A trailing ".velquin" is dropped, forbidden and control characters become blanks, runs of
    white space one blank, trailing dots and blanks go, and the name is cut to 64 code points. */
juce::String sanitisePresetName (const juce::String& name);
