#include "state/PresetPaths.h"

namespace PresetPaths
{
    juce::File childOf (const juce::File& base, const juce::String& relativePath)
    {
        const auto basePath = base.getFullPathName();

        if (basePath.isEmpty())
            return {};

        juce::StringArray parts;

        for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
        {
            if (part.isEmpty() || part == ".")
                continue;

            if (part == "..")
                return {};

            parts.add (part);
        }

        if (parts.isEmpty())
            return {};

        // The joined text starts with the base's own absolute path and holds no "." or ".." part,
        // so juce::File keeps it literally: no '~' expansion, nothing resolved against the base.
        const juce::File result (juce::File::addTrailingSeparator (basePath) + parts.joinIntoString ("/"));
        return result.isAChildOf (base) ? result : juce::File();
    }

    bool liesInside (const juce::File& file, const juce::File& folder)
    {
        return folder.getFullPathName().isNotEmpty() && file.isAChildOf (folder);
    }
} // namespace PresetPaths
