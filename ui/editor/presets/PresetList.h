#pragma once

#include "ui/editor/presets/PresetCatalogue.h"

#include <vector>

class PresetManager;

/** The editor's catalogue of the preset files on disk, read on first use and again whenever the
    files are known to have changed (a save, a delete, an entry found gone). Message thread. */
class PresetList
{
public:
    /** A catalogue that presetManager fills on first use. */
    explicit PresetList (const PresetManager& presetManager);

    /** A catalogue that holds entries until it is read again. */
    PresetList (const PresetManager& presetManager, std::vector<PresetInfo> entries);

    /** Reads the catalogue unless it has been read (or given) already. */
    void ensureScanned();

    /** Reads the catalogue from disk again. */
    void scanPresets();

    /** The entries as last read; empty before the first read. */
    const std::vector<PresetInfo>& entries() const noexcept { return presetList; }

    /** The catalogue's default id (PresetCatalogue::findDefaultPresetId), read first if need be. */
    juce::String defaultPresetId();

private:
    const PresetManager& presetManager;
    std::vector<PresetInfo> presetList;
    bool presetListScanned = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetList)
};
