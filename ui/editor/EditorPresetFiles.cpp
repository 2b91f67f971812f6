// Saving the live state as a user preset under a typed name, and deleting the live user preset,
// each through the editor's embedded dialogs.
#include "ui/editor/QelAudioProcessorEditor.h"

#include "state/presets/DefaultPreset.h"
#include "ui/toolkit/DialogContents.h"

namespace
{
    // Shown both when the typed name sanitises to nothing and when the store answers
    // SaveResult::invalidName.
    constexpr const char* invalidNameMessage = "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.";

    struct SaveErrorText
    {
        const char* title;
        const char* message;
    };

    // What the user reads for each failed step of the preset store; the store's own message stays internal.
    SaveErrorText saveErrorText (juce::int32 code)
    {
        // Every known code gets its own title and message; an unknown code falls to "Save Failed"
        // with an empty message.
        switch (code)
        {
            case SaveResult::invalidName:
                return { "Invalid Name", invalidNameMessage };
            case SaveResult::folderError:
                return { "Preset Folder Error", "The preset folder could not be created." };
            case SaveResult::noWriteAccess:
                return { "No Write Access", "This preset location is not writable. Check folder permissions." };
            case SaveResult::tempFileError:
                return { "Temporary File Error", "A temporary preset file could not be created." };
            case SaveResult::writeError:
                return { "Write Error", "The preset data could not be written to disk." };
            case SaveResult::commitError:
                return { "Commit Error", "The preset file could not replace the target file." };
            case SaveResult::serialiseError:
                return { "Save Failed", "The preset could not be saved." };
            default:
                return { "Save Failed", "" };
        }
    }

    // A one-button dialog whose result is ignored, since no callback is given.
    void showMessage (juce::Component* parent, const juce::String& title, const juce::String& message)
    {
        showConfirmDialog (parent, title, message, "OK", {}, nullptr);
    }
} // namespace

//==============================================================================
void QelAudioProcessorEditor::showSavePresetDialog()
{
    // The menu is closed so that it does not stay open behind the dialog.
    closeStateMenu();

    if (! presetListScanned)
        scanPresets();

    // The suggested name is "My Preset" unless the live id is non-empty and differs from
    // DefaultPreset::id ignoring case; then it is that preset's display name.
    juce::String initial ("My Preset");
    const auto liveId = slotCopies.slotPresetIdCopy (liveSlot()).trim();

    if (liveId.isNotEmpty() && ! liveId.equalsIgnoreCase (DefaultPreset::id))
        initial = PresetCatalogue::displayNameForId (liveId);

    showPresetNameDialog (this, "Save Preset", "Enter a name for the new preset", initial,
                          [safeThis = juce::Component::SafePointer<QelAudioProcessorEditor> (this)] (int result, const juce::String& text)
                          {
                              if (safeThis != nullptr)
                                  safeThis->onPresetNameEntered (result, text);
                          });
}

void QelAudioProcessorEditor::onPresetNameEntered (int result, const juce::String& text)
{
    // Any result other than 1 counts as a cancel, and nothing is saved.
    if (result != 1)
    {
        repaint();
        return;
    }

    const auto name = sanitisePresetName (text);

    // A name that sanitising reduces to nothing is refused before the store is asked.
    if (name.isEmpty())
    {
        showMessage (this, "Invalid Name", invalidNameMessage);
        repaint();
        return;
    }

    // An existing file with this name asks first; the name is captured by value, so the
    // confirmation saves exactly the name that was checked.
    if (presetManager.userPresetFileForName (name).existsAsFile())
    {
        showConfirmDialog (this, "Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                           [safeThis = juce::Component::SafePointer<QelAudioProcessorEditor> (this), name] (int confirmed)
                           {
                               if (safeThis == nullptr)
                                   return;

                               // Only 1 overwrites; the repaint follows either answer.
                               if (confirmed == 1)
                                   safeThis->saveAndLoadUserPreset (name);

                               safeThis->repaint();
                           });
        return;
    }

    saveAndLoadUserPreset (name);
    repaint();
}

void QelAudioProcessorEditor::saveAndLoadUserPreset (const juce::String& name)
{
    juce::String id;
    juce::File file;
    // The id loaded below is the one this call gives back, not the typed name.
    const auto result = presetManager.saveUserPreset (name, id, file);

    if (result.code == SaveResult::ok)
    {
        // Rescanning comes first, so the new preset is already in the list that "<", ">" and the
        // browser walk when it is loaded.
        scanPresets();
        loadPreset (id);
        return;
    }

    // A failed save loads nothing, so the live slot keeps its preset.
    showSaveFailure (result);
}

void QelAudioProcessorEditor::showSaveFailure (const SaveResult& result)
{
    // Only the mapped text is shown; nothing else from the result reaches the user.
    const auto text = saveErrorText (result.code);
    showMessage (this, text.title, text.message);
}

//==============================================================================
void QelAudioProcessorEditor::showDeletePresetDialog()
{
    closeStateMenu();

    if (! presetListScanned)
        scanPresets();

    // The live slot's id decides what is offered for deletion.
    const auto id = slotCopies.slotPresetIdCopy (liveSlot());

    if (id.isEmpty())
    {
        showMessage (this, "Delete Preset", "No preset selected. Select a preset to delete.");
        return;
    }

    // Factory ids are refused here, before any confirmation appears.
    if (PresetCatalogue::isFactoryPresetId (id))
    {
        showMessage (this, "Delete Preset", "Factory presets cannot be deleted.");
        return;
    }

    // The id is taken now: the shortcuts keep working while the dialog is open and may load
    // another preset, but the preset deleted is always the one the dialog names.
    showConfirmDialog (this, "Delete Preset",
                       "Are you sure you want to permanently delete\n\"" + PresetCatalogue::displayNameForId (id) + "\"?",
                       "Delete", "Cancel",
                       [safeThis = juce::Component::SafePointer<QelAudioProcessorEditor> (this), id] (int result)
                       {
                           if (safeThis != nullptr)
                               safeThis->deleteLiveSlotPreset (result, id);
                       });
}

void QelAudioProcessorEditor::deleteLiveSlotPreset (int result, const juce::String& id)
{
    // A result other than 1 cancels, and the file is left alone.
    if (result != 1)
    {
        repaint();
        return;
    }

    const auto deleted = presetManager.deleteUserPreset (id);
    // The catalogue is read again whether or not the delete worked, so the list follows the disk.
    scanPresets();

    if (! deleted)
    {
        // Nothing was removed, so the user's settings stay where they are.
        showMessage (this, "Delete Preset", "The preset could not be deleted.");
        repaint();
        return;
    }

    // The default replaces the deleted preset in the live slot; a preset loaded while the dialog
    // was open stays.
    if (slotCopies.slotPresetIdCopy (liveSlot()).equalsIgnoreCase (id))
        loadPreset (DefaultPreset::id);
    else
        refreshPresetDisplay();

    repaint();
}
