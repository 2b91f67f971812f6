// The preset bar: the catalogue it walks, the slot copies it shows, and "<" / ">".
#include "ui/editor/QelAudioProcessorEditor.h"

void QelAudioProcessorEditor::scanPresets()
{
    // Without a preset manager the catalogue stays empty and unscanned.
    if (presetManager == nullptr)
        return;

    presetList = PresetCatalogue::scanPresets (presetManager);
    presetListScanned = true;
}

void QelAudioProcessorEditor::syncSlotFromProcessor (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    if (slotHasBaselineCopy[slot].load())
    {
        refreshPresetDisplay();
        return;
    }

    if (slotPresetIdCopy[slot].isEmpty())
    {
        if (!presetListScanned)
            scanPresets();

        slotPresetIdCopy[slot] = PresetCatalogue::findDefaultPresetId (presetList);
        audioProcessor.setSlotPresetPath (slot, slotPresetIdCopy[slot]);
    }

    // Without a baseline the slot could never show the dirty marker.
    if (!audioProcessor.slotHasBaseline[slot].load())
        audioProcessor.captureBaseline (slot);

    slotDirtyCopy[slot] = audioProcessor.slotDirty[slot].load();
    slotHasBaselineCopy[slot] = audioProcessor.slotHasBaseline[slot].load();

    refreshPresetDisplay();
}

// Previous / next preset through the catalogue; the preset bar's actions are not wired yet.
void QelAudioProcessorEditor::stepPreset (int)
{
}
