#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** The preset every slot starts on and falls back to: the factory's "Factory/Default", then a
    preset named plainly "Default" (a bare name, resolved as the store resolves one). */
namespace DefaultPreset
{
    inline constexpr const char* id = "Factory/Default";
    inline constexpr const char* bareName = "Default";

    /** The preset id without surrounding blanks, or the default preset's when nothing is left. */
    inline juce::String orDefault (const juce::String& presetId)
    {
        const auto trimmed = presetId.trim();
        return trimmed.isEmpty() ? juce::String (id) : trimmed;
    }

    /** The first of presetId, "Factory/Default" and "Default" that namesAFile accepts, each tried
        once; nothing when none does. */
    template <typename NamesAFile>
    std::optional<juce::String> firstThatNamesAFile (const juce::String& presetId, NamesAFile&& namesAFile)
    {
        if (namesAFile (presetId))
            return presetId;

        for (const juce::String fallback : { id, bareName })
            if (fallback != presetId && namesAFile (fallback))
                return fallback;

        return std::nullopt;
    }
} // namespace DefaultPreset
