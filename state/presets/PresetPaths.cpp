/*
 * Checks relative preset paths part by part and joins them onto a base folder. isPlainPart is the
 * rule that both isPlainRelativePath and childOf apply to each part. childOf ends with a
 * containment test against the base.
 */
#include "state/presets/PresetPaths.h"

namespace PresetPaths
{
    bool isPlainPart (const juce::String& part)
    {
        if (part.isEmpty() || part == "." || part == ".." || part.containsAnyOf ("/\\"))
            return false;

#if JUCE_WINDOWS
        // On Windows a ':' can name a drive or an alternate data stream.
        if (part.containsChar (':'))
            return false;
#endif

        return true;
    }

    bool isPlainRelativePath (const juce::String& relativePath)
    {
        if (relativePath.isEmpty())
            return false;

        // An empty part refuses the whole path, whereas childOf skips empty parts.
        for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
            if (! isPlainPart (part))
                return false;

        return true;
    }

    juce::String normaliseReference (const juce::String& reference)
    {
        auto s = reference.trim().replaceCharacter ('\\', '/');

        // " Factory\Default.VELQUIN " becomes "Factory/Default"; leading '/' and doubled
        // separators are then removed before the check.
        if (s.endsWithIgnoreCase (presetExtension))
            s = s.dropLastCharacters ((int) std::strlen (presetExtension)).trim();

        while (s.startsWithChar ('/'))
            s = s.substring (1);

        while (s.contains ("//"))
            s = s.replace ("//", "/");

        return isPlainRelativePath (s) ? s : juce::String();
    }

    juce::File childOf (const juce::File& base, const juce::String& relativePath)
    {
        const auto basePath = base.getFullPathName();

        if (basePath.isEmpty())
            return {};

        juce::StringArray parts;

        for (const auto& part : juce::StringArray::fromTokens (relativePath, "/", {}))
        {
            if (part.isEmpty())
                continue;

            if (! isPlainPart (part))
                return {};

            parts.add (part);
        }

        if (parts.isEmpty())
            return {};

        // The joined text starts with the base's own absolute path and holds no "." or ".." part,
        // so juce::File keeps it literally: no '~' expansion, nothing resolved against the base.
        const juce::File result (juce::File::addTrailingSeparator (basePath) + parts.joinIntoString ("/"));
        // The joined file must still lie below base, or the empty file is returned.
        return result.isAChildOf (base) ? result : juce::File();
    }

    bool liesInside (const juce::File& file, const juce::File& folder)
    {
        // A folder with an empty path never contains anything here.
        return folder.getFullPathName().isNotEmpty() && file.isAChildOf (folder);
    }
} // namespace PresetPaths
