// Saving the live state as a user preset and deleting the live user preset, through the dialogs.
#include "tests/ui/editor/EditorFlowTestSupport.h"

#include <unistd.h>

using namespace qel::test;

namespace
{
    // Drives the editor's save and delete dialogs through EditorFlowFixture. Each helper leaves no
    // dialog open, so cases can run back to back.
    class PresetSaveDelete : public EditorFlowFixture
    {
    protected:
        // Reads the name the save dialog proposes, then cancels, which writes nothing and closes
        // the dialog. If no dialog opens, "<no dialog>" is returned so the mismatch shows in the
        // failure.
        juce::String proposedName()
        {
            editor->showSavePresetDialog();
            auto* content = openDialog<VelquinDialog::PresetNameContent>();
            const auto text = content == nullptr ? juce::String ("<no dialog>") : content->textField.getText();
            answerName ({}, false);
            return text;
        }

        static juce::File userFile (const juce::String& name)
        {
            return presetsRoot().getChildFile ("User/" + name + ".velquin");
        }

        // Returns the title and message of whatever confirm dialog follows the name; an empty pair
        // means none opened.
        std::pair<juce::String, juce::String> saveAs (const juce::String& name)
        {
            editor->showSavePresetDialog();
            answerName (name);
            return confirmText();
        }
    };
} // namespace

TEST_F (PresetSaveDelete, ProposesMyPresetForTheDefaultAndTheNameOfAnyOtherPreset)
{
    // A Factory default spelled in any case, or a blank or empty id, proposes "My Preset". Any
    // other id proposes its last component, and a bare "Default" proposes itself.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "Factory/Default", "My Preset" },
        { "factory/DEFAULT", "My Preset" },
        { "  ", "My Preset" },
        { "", "My Preset" },
        { "User/Live Take", "Live Take" },
        { "Factory/Vox Presence", "Vox Presence" },
        { "Default", "Default" },
        { "User/Live/Drums/Kick", "Kick" },
    };

    for (const auto& [id, proposal] : cases)
    {
        // Only the live slot's id is changed, so the proposal is tested without loading a preset.
        editor->slotCopies.setSlotPresetIdCopy (live(), id);
        EXPECT_EQ (proposedName(), proposal) << "'" << id << "'";
    }
}

TEST_F (PresetSaveDelete, SavingMakesTheNewPresetLiveAndClean)
{
    editByHand (ParameterIds::tubeMix, 33.0f);
    // A hand edit marks the live preset dirty, shown by the trailing "* ".
    ASSERT_TRUE (displayText().endsWith ("* "));

    // A fresh name saves without asking, so no dialog follows.
    EXPECT_EQ (saveAs ("Night Drive"), std::make_pair (juce::String(), juce::String()));

    EXPECT_TRUE (userFile ("Night Drive").existsAsFile());
    EXPECT_EQ (liveId(), "User/Night Drive");
    EXPECT_EQ (processor->getSlotPresetPath (live()), "User/Night Drive");
    EXPECT_EQ (displayText(), " Night Drive ");
    EXPECT_FALSE (processor->getSlots().isDirty (live()));
    // Saving stores the current values; it does not reload the preset.
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 33.0f);

    const auto ids = editor->presetList;
    EXPECT_TRUE (std::any_of (ids.begin(), ids.end(), [] (const PresetInfo& p)
                              { return p.id == "User/Night Drive"; }));
}

TEST_F (PresetSaveDelete, CancellingChangesNothingOnDisk)
{
    // Cancelling at the name step writes nothing.
    editor->showSavePresetDialog();
    answerName ("Never", false);
    EXPECT_FALSE (userFile ("Never").exists());
    EXPECT_EQ (openDialogHost(), nullptr);

    writePreset ("User/Kept", { { "tubeMix", "5" } });
    const auto before = userFile ("Kept").loadFileAsString();
    editByHand (ParameterIds::tubeMix, 60.0f);
    saveAs ("Kept");
    // Cancelling at the overwrite step leaves the old file byte for byte.
    EXPECT_EQ (confirmText().first, "Overwrite Preset");
    answerConfirm (false);
    EXPECT_EQ (userFile ("Kept").loadFileAsString(), before);
    EXPECT_EQ (openDialogHost(), nullptr);
}

TEST_F (PresetSaveDelete, SavingOverAnExistingNameAsksFirst)
{
    writePreset ("User/Kept", { { "tubeMix", "5" } });
    editor->loadPreset ("User/Kept");
    editByHand (ParameterIds::tubeMix, 60.0f);

    // Accepting the proposal for a live user preset asks to overwrite it.
    editor->showSavePresetDialog();
    // For a live user preset the proposal is its own name, so accepting it leads straight to the
    // overwrite question.
    ASSERT_EQ (openDialog<VelquinDialog::PresetNameContent>()->textField.getText(), "Kept");
    click (openDialog<VelquinDialog::PresetNameContent>()->confirmButton);

    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Overwrite Preset"), juce::String ("\"Kept\" already exists. Overwrite it?")));
    EXPECT_EQ (openDialog<VelquinDialog::ConfirmContent>()->okButton.getButtonText(), "OVERWRITE");
    EXPECT_EQ (openDialog<VelquinDialog::ConfirmContent>()->cancelButton.getButtonText(), "CANCEL");
    answerConfirm (true);

    EXPECT_EQ (openDialogHost(), nullptr);
    // The saved file now holds the edited value 60.
    EXPECT_TRUE (userFile ("Kept").loadFileAsString().contains ("\"60"));
    EXPECT_EQ (liveId(), "User/Kept");
    EXPECT_EQ (displayText(), " Kept ");
}

TEST_F (PresetSaveDelete, AnInvalidNameNeverReachesTheStore)
{
    const auto before = presetsRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, true).size();

    // Each name fails the dialog's own check; answering true only closes the error, and the file
    // count shows nothing reached the disk.
    for (const char* name : { "", "   ", "...", "<>:|?*" })
    {
        EXPECT_EQ (saveAs (name), std::make_pair (juce::String ("Invalid Name"),
                                                  juce::String ("That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.")))
            << "'" << name << "'";
        answerConfirm (true);
    }

    EXPECT_EQ (presetsRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, true).size(), before);
    // The fixture starts on Factory/Default, and a failed save must not change the live preset.
    EXPECT_EQ (liveId(), "Factory/Default");
}

TEST_F (PresetSaveDelete, EachFailedSaveStepShowsItsOwnDialog)
{
    // The editor shows the fixed text of the step, never the store's own message.
    const std::vector<std::tuple<int, const char*, const char*>> table {
        { 1, "Invalid Name", "That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces." },
        { 2, "Preset Folder Error", "The preset folder could not be created." },
        { 3, "No Write Access", "This preset location is not writable. Check folder permissions." },
        { 4, "Temporary File Error", "A temporary preset file could not be created." },
        { 5, "Write Error", "The preset data could not be written to disk." },
        { 6, "Commit Error", "The preset file could not replace the target file." },
        { 7, "Save Failed", "The preset could not be saved." },
        { 42, "Save Failed", "" },
    };

    // Codes 1 to 7 each map to a fixed title and text, and an unknown code (42) falls back to
    // "Save Failed" with no message. The cancel button is hidden because these are notices, not
    // questions.
    for (const auto& [code, title, message] : table)
    {
        editor->showSaveFailure (SaveResult { code, "internal detail" });
        EXPECT_EQ (confirmText(), std::make_pair (juce::String (title), juce::String (message))) << code;
        EXPECT_FALSE (openDialog<VelquinDialog::ConfirmContent>()->cancelButton.isVisible());
        answerConfirm (true);
    }
}

TEST_F (PresetSaveDelete, ASaveTheStoreRefusesShowsTheFailedStepAndChangesNothing)
{
    // A name holding two dots in a row passes the dialog's own check; the store refuses it.
    const auto userPresets = []
    { return presetsRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, true).size(); };
    const auto before = userPresets();

    // Both names pass the dialog, but the store refuses them with code 1, so the same Invalid Name
    // dialog appears.
    for (const char* name : { "Mix..Final", "x/../y" })
    {
        EXPECT_EQ (saveAs (name), std::make_pair (juce::String ("Invalid Name"),
                                                  juce::String ("That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.")))
            << name;
        answerConfirm (true);
    }

    EXPECT_EQ (userPresets(), before);
    EXPECT_EQ (liveId(), "Factory/Default");

    // A folder where the preset file should go: the new file cannot replace it.
    presetsRoot().getChildFile ("User/Blocked.velquin").createDirectory();
    EXPECT_EQ (saveAs ("Blocked"), std::make_pair (juce::String ("Commit Error"), juce::String ("The preset file could not replace the target file.")));
    answerConfirm (true);
    EXPECT_TRUE (presetsRoot().getChildFile ("User/Blocked.velquin").isDirectory());
    EXPECT_EQ (liveId(), "Factory/Default");

    // A file where the user folder should be: the folder cannot be made.
    presetsRoot().getChildFile ("User").deleteRecursively();
    // A plain file in the User folder's place makes creating the folder fail.
    writeFile (presetsRoot().getChildFile ("User"), "not a folder");
    EXPECT_EQ (saveAs ("Anything"), std::make_pair (juce::String ("Preset Folder Error"), juce::String ("The preset folder could not be created.")));
    answerConfirm (true);
    EXPECT_EQ (liveId(), "Factory/Default");
    EXPECT_EQ (openDialogHost(), nullptr);
}

namespace
{
    /** Presets below a folder every user can read, saved into by the editor of a child process. */
    struct ChildEditorSave
    {
        ChildEditorSave()
        {
            // The host and manager are local and used only to set up base/.config before
            // Keep.velquin is written as the one user preset.
            ParameterHost host;
            PresetManager installer (host.liveTree, "Qel", base.getChildFile (".config"), temporary.file ("common"));
            writeFile (keep, presetXml ({ { "tubeMix", "12" } }));
        }

        // Runs the editor save in a child process with the base folder, the name and an optional
        // file size limit; the child reports back fields such as title, message and liveId.
        ChildRun save (const juce::String& name, bool unprivileged, const juce::String& fileSizeLimit = {}) const
        {
            return runPresetChild ({ "editor-save", base.getFullPathName(), name, fileSizeLimit }, unprivileged);
        }

        // Lists both files and folders in the User folder, so a leftover temporary file would show
        // up next to Keep.velquin.
        juce::StringArray userFiles() const
        {
            juce::StringArray names;

            for (const auto& file : keep.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false))
                names.add (file.getFileName());

            names.sort (false);
            return names;
        }

        TemporaryFolder temporary;
        juce::File base = temporary.folder;
        juce::File presetsRoot = base.getChildFile (".config/Velquin/Qel/Presets");
        juce::File keep = presetsRoot.getChildFile ("User/Keep.velquin");
    };
} // namespace

TEST (PresetSaveChild, AReadOnlyUserFolderShowsNoWriteAccessAndKeepsEveryPreset)
{
    if (const auto reason = readOnlyTestingUnavailableReason(); reason.isNotEmpty())
        GTEST_SKIP() << reason;

    ChildEditorSave fixture;
    const auto before = readBytes (fixture.keep);
    // The whole temporary tree is made read-only, so every step below it is refused.
    makeReadOnly (fixture.temporary.folder);

    // Overwriting the existing name and saving a new one both stop at the write access step.
    for (const char* name : { "Keep", "Brand New" })
    {
        const auto run = fixture.save (name, true);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run["presetsRoot"], fixture.presetsRoot.getFullPathName());
        EXPECT_EQ (run["title"], "No Write Access") << name;
        EXPECT_EQ (run["message"], "This preset location is not writable. Check folder permissions.") << name;
        EXPECT_EQ (run["liveId"], "Factory/Default") << name;
    }

    EXPECT_EQ (readBytes (fixture.keep), before);
    EXPECT_EQ (fixture.userFiles().joinIntoString ("|"), "Keep.velquin");
}

TEST (PresetSaveChild, AWriteCutShortShowsWriteErrorAndLeavesNoFileBehind)
{
    ChildEditorSave fixture;
    const auto before = readBytes (fixture.keep);

    for (const char* name : { "Keep", "Brand New" })
    {
        // A 64-byte file size limit cuts the preset write short in the child.
        const auto run = fixture.save (name, false, "64");
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run["title"], "Write Error") << name;
        EXPECT_EQ (run["message"], "The preset data could not be written to disk.") << name;
        EXPECT_EQ (run["liveId"], "Factory/Default") << name;
    }

    // The original bytes are unchanged and no partial file remains.
    EXPECT_EQ (readBytes (fixture.keep), before);
    EXPECT_EQ (fixture.userFiles().joinIntoString ("|"), "Keep.velquin");
}

//==============================================================================
TEST_F (PresetSaveDelete, DeletingAUserPresetRemovesItAndLoadsTheDefault)
{
    writePreset ("User/Gone", { { "tubeMix", "15" } });
    // Rescanning adds the new file to the editor's list before it is loaded.
    editor->scanPresets();
    editor->loadPreset ("User/Gone");

    editor->showDeletePresetDialog();
    // The dialog names the preset by its last component, not by its full id.
    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Delete Preset"),
                                              juce::String ("Are you sure you want to permanently delete\n\"Gone\"?")));
    EXPECT_EQ (openDialog<VelquinDialog::ConfirmContent>()->okButton.getButtonText(), "DELETE");
    answerConfirm (true);

    EXPECT_FALSE (userFile ("Gone").exists());
    EXPECT_EQ (liveId(), "Factory/Default");
    // After the delete the default is loaded, so the display shows " Default ".
    EXPECT_EQ (displayText(), " Default ");
    EXPECT_TRUE (std::none_of (editor->presetList.begin(), editor->presetList.end(), [] (const PresetInfo& p)
                               { return p.id == "User/Gone"; }));
}

TEST_F (PresetSaveDelete, CancellingADeleteKeepsEverything)
{
    writePreset ("User/Stay", { { "tubeMix", "15" } });
    editor->loadPreset ("User/Stay");
    editor->showDeletePresetDialog();
    answerConfirm (false);

    EXPECT_TRUE (userFile ("Stay").existsAsFile());
    EXPECT_EQ (liveId(), "User/Stay");
}

TEST_F (PresetSaveDelete, NothingToDeleteAndFactoryPresetsAreRefusedWithAMessage)
{
    // Nothing selected, and ids that isFactoryPresetId calls factory (with either slash and any
    // non-User folder), each get a refusal instead of a question. Answering true only closes that
    // message.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "", "No preset selected. Select a preset to delete." },
        { "Factory/Default", "Factory presets cannot be deleted." },
        { "Factory\\Vox Presence", "Factory presets cannot be deleted." },
        { "Studio/Desk", "Factory presets cannot be deleted." },
    };

    for (const auto& [id, message] : cases)
    {
        editor->slotCopies.setSlotPresetIdCopy (live(), id);
        editor->showDeletePresetDialog();
        EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Delete Preset"), message)) << id;
        answerConfirm (true);
        EXPECT_EQ (openDialogHost(), nullptr);
    }

    EXPECT_TRUE (presetsRoot().getChildFile ("Factory/Default.velquin").existsAsFile());
}

// A bare id is not factory, so the delete is offered. The store then refuses it, and the live
// preset keeps both its file value and the hand edit.
TEST_F (PresetSaveDelete, ABareIdIsOfferedButTheStoreDeletesNothingAndTheLivePresetStays)
{
    writePreset ("Loose", { { "tubeMix", "44" } });
    editor->scanPresets();
    editor->loadPreset ("Loose");
    ASSERT_EQ (liveId(), "Loose");
    editByHand (ParameterIds::tapeMix, 20.0f);

    editor->showDeletePresetDialog();
    EXPECT_EQ (confirmText().second, "Are you sure you want to permanently delete\n\"Loose\"?");
    answerConfirm (true);

    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Delete Preset"), juce::String ("The preset could not be deleted.")));
    answerConfirm (true);

    EXPECT_TRUE (presetsRoot().getChildFile ("Loose.velquin").existsAsFile());
    EXPECT_EQ (liveId(), "Loose");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tapeMix), 20.0f);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 44.0f);
}

TEST_F (PresetSaveDelete, ConfirmingDeletesThePresetTheDialogNamedEvenAfterAShortcutLoadedAnother)
{
    writePreset ("User/First", { { "tubeMix", "11" } });
    writePreset ("User/Second", { { "tubeMix", "22" } });
    editor->scanPresets();
    editor->loadPreset ("User/First");

    // The dialog records "User/First" when it opens; that is the preset the confirm acts on.
    editor->showDeletePresetDialog();
    ASSERT_EQ (confirmText().second, "Are you sure you want to permanently delete\n\"First\"?");

    // Shift+Right still works while the dialog is open.
    ASSERT_TRUE (editor->keyListener->keyPressed (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0), editor.get()));
    // Messages are pumped so the shortcut's load has taken effect before the live id is checked.
    pumpMessages();
    ASSERT_EQ (liveId(), "User/Second");

    answerConfirm (true);

    EXPECT_FALSE (userFile ("First").exists());
    EXPECT_TRUE (userFile ("Second").existsAsFile());
    // The preset loaded meanwhile is what the user is working with now; it stays.
    EXPECT_EQ (liveId(), "User/Second");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 22.0f);
}
