#pragma once

#include <juce_core/juce_core.h>

#include <vector>

// Installing the factory presets that are compiled into the plug-in, and the manifest that
// remembers what the last complete installation shipped, so that presets an earlier version
// shipped and this one does not can be removed. User presets are never written or deleted here.

/** One shipped preset: its embedded source file name and its path below the presets root. */
struct ShippedPreset
{
    juce::String resourceFileName;
    juce::String relativePath;
};

/** What one installation run did. A run with anything missing or failed deletes nothing and
    leaves the manifest as it was. */
struct ShippedPresetsReport
{
    juce::int32 missing = 0;
    juce::int32 failed = 0;
    juce::int32 deleteFailed = 0;
    bool manifestWritten = false;
};

/** The manifest's name in the presets root. */
inline constexpr const char* shippedPresetsManifestName = ".Velquin-shipped-presets-v1.txt";

/** Writes the factory presets into presetsRoot/Factory the first time it runs in this process
    (Default.velquin always, the others when missing); later calls only report. True when
    Factory/Default.velquin exists afterwards. PresetManager::ensureFactoryPresets runs it on its
    own presets root. */
bool ensureFactoryPresetsBelow (const juce::File& presetsRoot);

/** The embedded factory presets in table order, each as "Factory/<file name>". */
std::vector<ShippedPreset> getShippedPresetList();

/** Brings every shipped preset below presetsRoot back to its embedded bytes, then removes the
    factory presets that the previous manifest lists and this version no longer ships, then
    writes the new manifest. */
ShippedPresetsReport installShippedPresets (const juce::File& presetsRoot, const std::vector<ShippedPreset>& presets);

/** Writes the embedded resource of that source file name to target through a temporary file;
    without overwrite an existing target is left alone (and counts as success). */
bool writeResourceToFile (const juce::String& resourceFileName, const juce::File& target, bool overwrite);

/** The resource name of a source file name: every '.', ' ', '/' and '\' becomes '_'. */
juce::String toResourceName (const juce::String& fileName);

/** Trimmed, '/' as separator, no leading '/', no doubled '/'. */
juce::String normalisePresetPath (const juce::String& path);
