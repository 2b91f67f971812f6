// Saving the live state as a user preset under a typed name, and deleting the live user preset,
// each through the editor's embedded dialogs.
#include "ui/editor/presets/PresetSaveDelete.h"

#include "state/presets/DefaultPreset.h"
#include "state/presets/PresetManager.h"
#include "state/presets/PresetNameSanitiser.h"
#include "state/slots/CompareSlots.h"
#include "ui/toolkit/DialogContents.h"

namespace
{
    // Shown both when sanitising leaves an empty name and when the preset store answers
    // SaveResult::invalidName, so the two cases read alike.
    constexpr const char* invalidNameMessage = "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.";

    struct SaveErrorText
    {
        const char* title;
        const char* message;
    };

    // What the user reads for each failed step of the preset store; the store's own message stays internal.
    SaveErrorText saveErrorText (juce::int32 code)
    {
        // Any code not listed here, such as one added to SaveResult later, falls to a "Save
        // Failed" title with an empty message.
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

    void showMessage (juce::Component& parent, const juce::String& title, const juce::String& message)
    {
        // A message dialog with a single OK button and no callback, so closing it needs no
        // follow-up.
        showConfirmDialog (&parent, title, message, "OK", {}, nullptr);
    }

    void call (const std::function<void()>& callback)
    {
        // An unset callback is skipped.
        if (callback != nullptr)
            callback();
    }
} // namespace

PresetSaveDelete::PresetSaveDelete (CompareSlots& slots, PresetManager& manager, SlotCopies& copies, PresetList& list,
                                    DialogTracker& dialogTracker)
    : compareSlots (slots)
    , presetManager (manager)
    , slotCopies (copies)
    , presetList (list)
    , dialogs (dialogTracker)
{
}

PresetSaveDelete::~PresetSaveDelete() = default;

//==============================================================================
void PresetSaveDelete::showSavePresetDialog()
{
    // Runs before anything else, so the other call-outs are gone before this dialog appears.
    call (onOpening);
    presetList.ensureScanned();

    juce::String initial ("My Preset");
    // Trimmed so an id of only blanks counts as empty and keeps "My Preset". For example, a live
    // id "User/Bass" offers "Bass".
    const auto liveId = slotCopies.slotPresetIdCopy (compareSlots.liveSlot()).trim();

    if (liveId.isNotEmpty() && ! liveId.equalsIgnoreCase (DefaultPreset::id))
        initial = PresetCatalogue::displayNameForId (liveId);

    showPresetNameDialog (&dialogParent(), "Save Preset", "Enter a name for the new preset", initial,
                          [weakThis = juce::WeakReference<PresetSaveDelete> (this)] (int result, const juce::String& text)
                          {
                              // The dialog may outlive this object; a callback arriving after it
                              // has gone does nothing.
                              if (weakThis != nullptr)
                                  weakThis->onPresetNameEntered (result, text);
                          });
}

void PresetSaveDelete::onPresetNameEntered (int result, const juce::String& text)
{
    // Only result 1 confirms; any other result leaves without saving and only repaints the parent.
    if (result != 1)
    {
        dialogParent().repaint();
        return;
    }

    const auto name = sanitisePresetName (text);

    // Sanitising can remove every character, for example a name of only reserved characters or
    // dots. That is reported as an invalid name rather than sent to the store.
    if (name.isEmpty())
    {
        showMessage (dialogParent(), "Invalid Name", invalidNameMessage);
        dialogParent().repaint();
        return;
    }

    if (presetManager.userPresetFileForName (name).existsAsFile())
    {
        // The sanitised name is captured by value, so the overwrite saves exactly the name the
        // dialog quoted.
        showConfirmDialog (&dialogParent(), "Overwrite Preset", "\"" + name + "\" already exists. Overwrite it?", "OVERWRITE", "CANCEL",
                           [weakThis = juce::WeakReference<PresetSaveDelete> (this), name] (int confirmed)
                           {
                               if (weakThis == nullptr)
                                   return;

                               if (confirmed == 1)
                                   weakThis->saveAndLoadUserPreset (name);

                               weakThis->dialogParent().repaint();
                           });
        return;
    }

    // Without an existing file of that name, the save goes ahead with no confirmation.
    saveAndLoadUserPreset (name);
    dialogParent().repaint();
}

void PresetSaveDelete::saveAndLoadUserPreset (const juce::String& name)
{
    juce::String id;
    juce::File file;
    // On success, id and file are filled by the store; only id is used afterwards, to load the new
    // preset.
    const auto result = presetManager.saveUserPreset (name, id, file);

    if (result.code == SaveResult::ok)
    {
        // The list is read again before the load, so the new id is already in the catalogue when
        // the editor shows it.
        presetList.scanPresets();

        if (loadPreset != nullptr)
            loadPreset (id);

        return;
    }

    // On failure the catalogue is not read again, and only the mapped title and message are shown.
    showSaveFailure (result);
}

void PresetSaveDelete::showSaveFailure (const SaveResult& result)
{
    const auto text = saveErrorText (result.code);
    showMessage (dialogParent(), text.title, text.message);
}

//==============================================================================
void PresetSaveDelete::showDeletePresetDialog()
{
    call (onOpening);
    presetList.ensureScanned();

    // Unlike the save dialog, this id is not trimmed, so an id of only blanks still reaches the
    // factory check and the confirmation.
    const auto id = slotCopies.slotPresetIdCopy (compareSlots.liveSlot());

    if (id.isEmpty())
    {
        showMessage (dialogParent(), "Delete Preset", "No preset selected. Select a preset to delete.");
        return;
    }

    // Factory ids are refused before any confirmation. Ids without a category, or under "User/" in
    // any letter case, go on to the dialog.
    if (PresetCatalogue::isFactoryPresetId (id))
    {
        showMessage (dialogParent(), "Delete Preset", "Factory presets cannot be deleted.");
        return;
    }

    // The id is taken now: the shortcuts keep working while the dialog is open and may load
    // another preset, but the preset deleted is always the one the dialog names.
    showConfirmDialog (&dialogParent(), "Delete Preset",
                       "Are you sure you want to permanently delete\n\"" + PresetCatalogue::displayNameForId (id) + "\"?",
                       "Delete", "Cancel",
                       [weakThis = juce::WeakReference<PresetSaveDelete> (this), id] (int result)
                       {
                           if (weakThis != nullptr)
                               weakThis->deleteLiveSlotPreset (result, id);
                       });
}

void PresetSaveDelete::deleteLiveSlotPreset (int result, const juce::String& id)
{
    if (result != 1)
    {
        dialogParent().repaint();
        return;
    }

    const auto deleted = presetManager.deleteUserPreset (id);
    // The list is read again whether or not the delete succeeded, so entries() reflects what is on
    // disk before any message or load follows.
    presetList.scanPresets();

    if (! deleted)
    {
        // Nothing was removed, so the user's settings stay where they are.
        showMessage (dialogParent(), "Delete Preset", "The preset could not be deleted.");
        dialogParent().repaint();
        return;
    }

    // The default replaces the deleted preset in the live slot; a preset loaded while the dialog
    // was open stays.
    if (! slotCopies.slotPresetIdCopy (compareSlots.liveSlot()).equalsIgnoreCase (id))
        call (refreshPresetDisplay);
    else if (loadPreset != nullptr)
        loadPreset (DefaultPreset::id);

    dialogParent().repaint();
}
