// The preset bar: the catalogue it walks, the slot copies it shows, "<" / ">", and loading a
// preset into the live slot.
#include "ui/editor/QelAudioProcessorEditor.h"

#include "state/presets/DefaultPreset.h"
#include "ui/toolkit/DialogContents.h"

namespace
{
    // The parameter changes of a load (and of putting the bypass back) are not edits.
    constexpr int presetLoadDirtySuppressMs = 80;
} // namespace

void QelAudioProcessorEditor::scanPresets()
{
    presetList = PresetCatalogue::scanPresets (&presetManager);
    presetListScanned = true;
}

void QelAudioProcessorEditor::syncSlotFromProcessor (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    if (slotCopies.slotHasBaselineCopy (slot))
    {
        refreshPresetDisplay();
        return;
    }

    if (slotCopies.slotPresetIdCopy (slot).isEmpty())
    {
        if (! presetListScanned)
            scanPresets();

        slotCopies.setSlotPresetIdCopy (slot, PresetCatalogue::findDefaultPresetId (presetList));
        compareSlots.setSlotPresetPath (slot, slotCopies.slotPresetIdCopy (slot));
    }

    // Without a baseline the slot could never show the dirty marker.
    compareSlots.captureBaselineIfMissing (slot);

    // The editor's own id stays: only the flags are taken.
    slotCopies.adoptSlotFlags (slot);
    refreshPresetDisplay();
}

//==============================================================================
// "<" and ">" walk the whole catalogue in its sorted order and wrap at both ends. A live id that
// is not in the catalogue counts as its first entry.
void QelAudioProcessorEditor::stepPreset (int step)
{
    if (! presetListScanned)
        scanPresets();

    if (presetList.empty())
        return;

    auto key = slotCopies.slotPresetIdCopy (liveSlot());

    if (key.isEmpty())
        key = presetList.front().id;

    const auto found = std::find_if (presetList.begin(), presetList.end(), [&key] (const PresetInfo& entry)
                                     { return entry.id.equalsIgnoreCase (key); });

    const auto count = (int) presetList.size();
    const auto index = found == presetList.end() ? 0 : (int) std::distance (presetList.begin(), found);
    const auto target = (count + step + index) % count;

    loadListedPreset (presetList[(size_t) target].id);
}

void QelAudioProcessorEditor::loadPreset (const juce::String& id)
{
    auto key = id;

    if (key.isEmpty())
    {
        if (! presetListScanned)
            scanPresets();

        key = PresetCatalogue::findDefaultPresetId (presetList);
    }

    const auto fileOf = [this] (const juce::String& reference)
    {
        return reference.isEmpty() ? juce::File() : presetManager.resolvePresetFile (reference);
    };

    const auto loadable = DefaultPreset::firstThatNamesAFile (key, [&fileOf] (const juce::String& reference)
                                                              { return fileOf (reference).existsAsFile(); });

    if (! loadable.has_value())
    {
        // Nothing on disk to load: the slot only records the catalogue's default id.
        const auto live = liveSlot();
        key = PresetCatalogue::findDefaultPresetId (presetList);
        slotCopies.setSlotPresetIdCopy (live, key);
        compareSlots.setSlotPresetPath (live, key);
        refreshPresetDisplay();
        refreshClipModeButton();
        refreshToggleButtons();
        repaint();
        return;
    }

    loadIntoLiveSlot (*loadable, fileOf (*loadable));
}

// An entry of the catalogue is loaded as itself or not at all: loading another preset in its
// place would overwrite the musician's settings with something they did not choose.
void QelAudioProcessorEditor::loadListedPreset (const juce::String& id)
{
    const auto file = id.isEmpty() ? juce::File() : presetManager.resolvePresetFile (id);

    if (! file.existsAsFile())
    {
        if (presetBrowserBox != nullptr)
            closePresetBrowser();

        // Gone since the catalogue was read: read it again, so that the entry goes.
        scanPresets();
        showLoadFailure();
        return;
    }

    loadIntoLiveSlot (id, file);
}

void QelAudioProcessorEditor::loadIntoLiveSlot (const juce::String& id, const juce::File& file)
{
    if (presetBrowserBox != nullptr)
        closePresetBrowser();

    const auto live = liveSlot();
    slotCopies.suppressDirtyDisplay (presetLoadDirtySuppressMs);

    if (! compareSlots.loadPresetIntoLiveSlot (id, [this, &file]
                                               { return presetManager.loadPresetFile (file); }))
    {
        // The parameters are as they were, so the slot keeps its preset, baseline and marker.
        showLoadFailure();
        return;
    }

    flashPresetLoad();

    // The slot keeps the id actually loaded, after the fallbacks.
    slotCopies.adoptSlotStatus (live);

    requestDisplayRefresh();
    refreshClipModeButton();
    refreshToggleButtons();
    refreshPresetDisplay();
}

void QelAudioProcessorEditor::showLoadFailure()
{
    showConfirmDialog (this, "Load Failed", "The preset could not be loaded.", "OK", {}, nullptr);
}
