/*
 * Reduces a typed preset name to a single file-name part in passes: drop the extension, blank out
 * forbidden characters and collapse white space, strip trailing dots and blanks, cut to length,
 * strip again, then refuse dot-only and reserved names.
 */
#include "state/presets/PresetNameSanitiser.h"

namespace
{
    constexpr int maxNameLength = 64;
    const juce::String presetExtension { ".velquin" };

    bool isForbiddenInFileNames (juce::juce_wchar c)
    {
        return c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c);
    }

    juce::String withoutTrailingDotsAndBlanks (juce::String s)
    {
        s = s.trim();

        // Loops until neither a dot nor a blank ends the name: "Mix . ." becomes "Mix".
        while (s.endsWithChar ('.') || s.endsWithChar (' '))
            s = s.dropLastCharacters (1);

        return s.trim();
    }

    bool isUnusable (const juce::String& s)
    {
        return s.isEmpty() || s == "." || s == "..";
    }

    // The device names that Windows reserves, alone or before an extension.
    bool isReservedDeviceName (const juce::String& s)
    {
        const auto stem = s.toUpperCase().upToFirstOccurrenceOf (".", false, false);

        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL")
            return true;

        // COM1 to COM9 and LPT1 to LPT9 are reserved; "COM0" and "COM10" pass.
        return stem.length() == 4
            && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
            && stem[3] >= '1' && stem[3] <= '9';
    }
} // namespace

juce::String sanitisePresetName (const juce::String& name)
{
    auto s = name.trim();

    if (s.endsWithIgnoreCase (presetExtension))
        s = s.dropLastCharacters (presetExtension.length()).trim();

    if (s.isEmpty())
        return {};

    juce::String cleaned;
    bool lastWasWhitespace = false;

    for (auto p = s.getCharPointer(); ! p.isEmpty();)
    {
        auto c = p.getAndAdvance();

        // Control characters, tab included, become blanks here and then merge with neighbouring
        // white space: "a\t:b" becomes "a b".
        if (isForbiddenInFileNames (c))
            c = ' ';

        if (juce::CharacterFunctions::isWhitespace (c))
        {
            if (! lastWasWhitespace)
                cleaned << ' ';

            lastWasWhitespace = true;
            continue;
        }

        cleaned << juce::String::charToString (c);
        lastWasWhitespace = false;
    }

    s = withoutTrailingDotsAndBlanks (cleaned);

    if (isUnusable (s))
        return {};

    if (s.length() > maxNameLength)
        s = s.substring (0, maxNameLength).trim();

    s = withoutTrailingDotsAndBlanks (s);

    if (isUnusable (s) || isReservedDeviceName (s))
        return {};

    return s;
}
