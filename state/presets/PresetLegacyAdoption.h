#pragma once

#include <juce_core/juce_core.h>

/** The most preset files one adoption run copies; the rest follow at the next construction. */
inline constexpr int maxAdoptedPresetsPerRun = 2000;

/** Copies the presets found below source (an older version's user folder) to the same relative
    place below target. Adoption never overwrites: a preset whose name already exists in target
    is left alone, whatever its content. Only regular files ending in ".velquin" of at most
    256 KiB are copied; symbolic links are never followed, and a relative path that PresetPaths
    refuses is skipped. Failures are not reported; the next construction tries again. */
void copyLegacyPresets (const juce::File& source, const juce::File& target);
