/*
 * Keeps the preset catalogue from PresetCatalogue::scanPresets. It is read lazily: ensureScanned
 * and defaultPresetId read it only when nothing has been read or given yet, while scanPresets
 * always reads it again.
 */
#include "ui/editor/presets/PresetList.h"

PresetList::PresetList (const PresetManager& manager)
    : presetManager (manager)
{
}

PresetList::PresetList (const PresetManager& manager, std::vector<PresetInfo> entries)
    : presetManager (manager)
    , presetList (std::move (entries))
    , presetListScanned (true)
{
}

void PresetList::ensureScanned()
{
    if (! presetListScanned)
        scanPresets();
}

void PresetList::scanPresets()
{
    presetList = PresetCatalogue::scanPresets (&presetManager);
    presetListScanned = true;
}

juce::String PresetList::defaultPresetId()
{
    ensureScanned();
    return PresetCatalogue::findDefaultPresetId (presetList);
}
