#pragma once

#include <juce_core/juce_core.h>

/** The one way the preset code turns a folder and a relative path into a file.

    juce::File::getChildFile is not used for this on purpose: on Linux it takes a part that begins
    with '~' as a home folder ("~x" would become another user's home) and resolves "../" against the
    base, so a name read from a preset reference, a manifest or a legacy folder could leave the
    preset folders. Here every part is a plain name: '~' is an ordinary character, "." and empty
    parts are skipped, and a ".." part refuses the whole path. */
namespace PresetPaths
{
    /** base followed by the '/'-separated parts of relativePath, spelled exactly as given, or an
        empty file when base is empty, a part is "..", or no part remains. The result always lies
        inside base. */
    juce::File childOf (const juce::File& base, const juce::String& relativePath);

    /** True when file lies below folder at any depth. Paths are compared as spelled (letter case
        counts on Linux); neither is looked up on disk. */
    bool liesInside (const juce::File& file, const juce::File& folder);
} // namespace PresetPaths
