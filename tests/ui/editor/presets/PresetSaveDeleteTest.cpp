// Saving the live state as a user preset and deleting the live user preset through the dialogs,
// with the preset parts built without the window.
#include "tests/ui/editor/presets/PresetPartsTestSupport.h"

using namespace qel::test;

namespace
{
    class PresetSaveDeleteTest : public PresetPartsFixture
    {
    protected:
        // Opens the save dialog and reads the proposal in its name field. It then cancels, so
        // nothing is written. If no dialog opened, it returns "<no dialog>", and the comparison
        // fails instead of dereferencing null.
        juce::String proposedName()
        {
            saveDelete.showSavePresetDialog();
            auto* content = openDialog<VelquinDialog::PresetNameContent>();
            const auto text = content == nullptr ? juce::String ("<no dialog>") : content->textField.getText();
            answerName ({}, false);
            return text;
        }

        // Builds the path without checking the name. For example, "Never" gives
        // presetsRoot/User/Never.velquin.
        static juce::File userFile (const juce::String& name)
        {
            return presetsRoot().getChildFile ("User/" + name + ".velquin");
        }

        // Types the name and presses SAVE, then reports the confirm or error dialog that follows.
        // An empty pair means no such dialog appeared.
        std::pair<juce::String, juce::String> saveAs (const juce::String& name)
        {
            saveDelete.showSavePresetDialog();
            answerName (name);
            return confirmText();
        }
    };
} // namespace

TEST_F (PresetSaveDeleteTest, ProposesMyPresetForTheDefaultAndTheNameOfAnyOtherPreset)
{
    // The proposal is the id's last path segment ("User/Live/Drums/Kick" gives "Kick").
    // "Factory/Default" in any letter case, and blank or whitespace ids, give "My Preset". A bare
    // "Default" stays "Default".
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
        // Only the slot copy is changed; the proposal is read from that copy.
        slotCopies.setSlotPresetIdCopy (live(), id);
        EXPECT_EQ (proposedName(), proposal) << "'" << id << "'";
    }
}

TEST_F (PresetSaveDeleteTest, SavingMakesTheNewPresetLiveAndClean)
{
    editByHand (ParameterIds::tubeMix, 33.0f);
    // The edit made the live slot dirty, and the name display marks that with a trailing "* ".
    ASSERT_TRUE (displayText().endsWith ("* "));

    // An empty pair means SAVE went through with no overwrite question and no error.
    EXPECT_EQ (saveAs ("Night Drive"), std::make_pair (juce::String(), juce::String()));

    EXPECT_TRUE (userFile ("Night Drive").existsAsFile());
    EXPECT_EQ (liveId(), "User/Night Drive");
    EXPECT_EQ (processor->getSlotPresetPath (live()), "User/Night Drive");
    EXPECT_EQ (displayText(), " Night Drive ");
    EXPECT_FALSE (processor->getSlots().isDirty (live()));
    // Saving clears the dirty flag but keeps the edited values. The 33 set before the save is
    // still live.
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 33.0f);

    // No scanPresets call here, so the new entry must come from the save itself.
    const auto ids = presetList.entries();
    EXPECT_TRUE (std::any_of (ids.begin(), ids.end(), [] (const PresetInfo& p)
                              { return p.id == "User/Night Drive"; }));
}

TEST_F (PresetSaveDeleteTest, CancellingChangesNothingOnDisk)
{
    saveDelete.showSavePresetDialog();
    answerName ("Never", false);
    EXPECT_FALSE (userFile ("Never").exists());
    // Cancelling the name dialog closes it without leaving any other dialog open.
    EXPECT_EQ (openDialogHost(), nullptr);

    writePreset ("User/Kept", { { "tubeMix", "5" } });
    // The file's text before the attempt; a cancelled overwrite must leave it byte for byte as it
    // was.
    const auto before = userFile ("Kept").loadFileAsString();
    editByHand (ParameterIds::tubeMix, 60.0f);
    saveAs ("Kept");
    EXPECT_EQ (confirmText().first, "Overwrite Preset");
    answerConfirm (false);
    EXPECT_EQ (userFile ("Kept").loadFileAsString(), before);
    EXPECT_EQ (openDialogHost(), nullptr);
}

TEST_F (PresetSaveDeleteTest, SavingOverAnExistingNameAsksFirst)
{
    writePreset ("User/Kept", { { "tubeMix", "5" } });
    bar.loadPreset ("User/Kept");
    editByHand (ParameterIds::tubeMix, 60.0f);

    // Accepting the proposal for a live user preset asks to overwrite it.
    saveDelete.showSavePresetDialog();
    // For a live user preset, the proposal is its leaf name, so accepting it targets the existing
    // file.
    ASSERT_EQ (openDialog<VelquinDialog::PresetNameContent>()->textField.getText(), "Kept");
    click (openDialog<VelquinDialog::PresetNameContent>()->confirmButton);

    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Overwrite Preset"), juce::String ("\"Kept\" already exists. Overwrite it?")));
    EXPECT_EQ (openDialog<VelquinDialog::ConfirmContent>()->okButton.getButtonText(), "OVERWRITE");
    EXPECT_EQ (openDialog<VelquinDialog::ConfirmContent>()->cancelButton.getButtonText(), "CANCEL");
    answerConfirm (true);

    EXPECT_EQ (openDialogHost(), nullptr);
    // The overwritten file now holds the edited value 60 in place of the 5 it was written with.
    EXPECT_TRUE (userFile ("Kept").loadFileAsString().contains ("\"60"));
    EXPECT_EQ (liveId(), "User/Kept");
    EXPECT_EQ (displayText(), " Kept ");
}

TEST_F (PresetSaveDeleteTest, AnInvalidNameNeverReachesTheStore)
{
    // Counts every file below User, including subfolders, so a stray write anywhere there would
    // show up.
    const auto before = presetsRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, true).size();

    // Empty, blank, dots-only and reserved-character names are all refused by the dialog's own
    // check. Each gets the same Invalid Name text, and OK dismisses it before the next name.
    for (const char* name : { "", "   ", "...", "<>:|?*" })
    {
        EXPECT_EQ (saveAs (name), std::make_pair (juce::String ("Invalid Name"),
                                                  juce::String ("That preset name is not valid on macOS/Windows. Remove reserved characters or trailing dots/spaces.")))
            << "'" << name << "'";
        answerConfirm (true);
    }

    EXPECT_EQ (presetsRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, true).size(), before);
    // The live id is still the default that SetUp gave the slot, so no failed save changed it.
    EXPECT_EQ (liveId(), "Factory/Default");
}

TEST_F (PresetSaveDeleteTest, EachFailedSaveStepShowsItsOwnDialog)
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

    // Codes 1 to 7 each map to a fixed title and message, and the store's text is never shown. Any
    // other code, such as 42, falls back to "Save Failed" with an empty message.
    for (const auto& [code, title, message] : table)
    {
        saveDelete.showSaveFailure (SaveResult { code, "internal detail" });
        EXPECT_EQ (confirmText(), std::make_pair (juce::String (title), juce::String (message))) << code;
        // Failure dialogs only inform, so they show OK with the cancel button hidden.
        EXPECT_FALSE (openDialog<VelquinDialog::ConfirmContent>()->cancelButton.isVisible());
        answerConfirm (true);
    }
}

TEST_F (PresetSaveDeleteTest, ASaveTheStoreRefusesShowsTheFailedStepAndChangesNothing)
{
    // A name holding two dots in a row passes the dialog's own check; the store refuses it.
    const auto userPresets = []
    { return presetsRoot().getChildFile ("User").findChildFiles (juce::File::findFiles, true).size(); };
    const auto before = userPresets();

    // These names pass the dialog's check but not the store's. The store's refusal still maps to
    // the same Invalid Name text, and no file appears.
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
    // A directory at the target path makes the final replace step fail. The save reports Commit
    // Error and leaves the directory in place.
    EXPECT_EQ (saveAs ("Blocked"), std::make_pair (juce::String ("Commit Error"), juce::String ("The preset file could not replace the target file.")));
    answerConfirm (true);
    EXPECT_TRUE (presetsRoot().getChildFile ("User/Blocked.velquin").isDirectory());
    EXPECT_EQ (liveId(), "Factory/Default");

    // A file where the user folder should be: the folder cannot be made.
    presetsRoot().getChildFile ("User").deleteRecursively();
    // A plain file where the User folder belongs makes creating the folder fail, so the save stops
    // at its first disk step.
    writeFile (presetsRoot().getChildFile ("User"), "not a folder");
    EXPECT_EQ (saveAs ("Anything"), std::make_pair (juce::String ("Preset Folder Error"), juce::String ("The preset folder could not be created.")));
    answerConfirm (true);
    EXPECT_EQ (liveId(), "Factory/Default");
    // After OK on the error, no dialog host is left over the window.
    EXPECT_EQ (openDialogHost(), nullptr);
}

//==============================================================================
TEST_F (PresetSaveDeleteTest, DeletingAUserPresetRemovesItAndLoadsTheDefault)
{
    writePreset ("User/Gone", { { "tubeMix", "15" } });
    // Reading the catalogue again lets the list hold "User/Gone" before it is loaded and deleted.
    presetList.scanPresets();
    bar.loadPreset ("User/Gone");

    saveDelete.showDeletePresetDialog();
    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Delete Preset"),
                                              juce::String ("Are you sure you want to permanently delete\n\"Gone\"?")));
    EXPECT_EQ (openDialog<VelquinDialog::ConfirmContent>()->okButton.getButtonText(), "DELETE");
    // After the confirmed delete, the file is gone and the default preset is loaded into the live
    // slot and shown.
    answerConfirm (true);

    EXPECT_FALSE (userFile ("Gone").exists());
    EXPECT_EQ (liveId(), "Factory/Default");
    EXPECT_EQ (displayText(), " Default ");
    // The delete also drops the entry from the list, so the browser would no longer offer it.
    EXPECT_TRUE (std::none_of (presetList.entries().begin(), presetList.entries().end(), [] (const PresetInfo& p)
                               { return p.id == "User/Gone"; }));
}

TEST_F (PresetSaveDeleteTest, CancellingADeleteKeepsEverything)
{
    writePreset ("User/Stay", { { "tubeMix", "15" } });
    bar.loadPreset ("User/Stay");
    saveDelete.showDeletePresetDialog();
    answerConfirm (false);

    EXPECT_TRUE (userFile ("Stay").existsAsFile());
    EXPECT_EQ (liveId(), "User/Stay");
}

TEST_F (PresetSaveDeleteTest, NothingToDeleteAndFactoryPresetsAreRefusedWithAMessage)
{
    // An empty id is refused as "nothing selected". Every other id that is not a "User/" path is
    // refused as a factory preset, including backslash-separated and unknown-folder ids.
    const std::vector<std::pair<juce::String, juce::String>> cases {
        { "", "No preset selected. Select a preset to delete." },
        { "Factory/Default", "Factory presets cannot be deleted." },
        { "Factory\\Vox Presence", "Factory presets cannot be deleted." },
        { "Studio/Desk", "Factory presets cannot be deleted." },
    };

    for (const auto& [id, message] : cases)
    {
        slotCopies.setSlotPresetIdCopy (live(), id);
        saveDelete.showDeletePresetDialog();
        EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Delete Preset"), message)) << id;
        answerConfirm (true);
        // The refusal dialog closes on OK, and nothing else opens after it.
        EXPECT_EQ (openDialogHost(), nullptr);
    }

    // None of the refusals touched the shipped default file.
    EXPECT_TRUE (presetsRoot().getChildFile ("Factory/Default.velquin").existsAsFile());
}

TEST_F (PresetSaveDeleteTest, ABareIdIsOfferedButTheStoreDeletesNothingAndTheLivePresetStays)
{
    writePreset ("Loose", { { "tubeMix", "44" } });
    presetList.scanPresets();
    bar.loadPreset ("Loose");
    // A file at the presets root loads under a bare id with no folder part.
    ASSERT_EQ (liveId(), "Loose");
    editByHand (ParameterIds::tapeMix, 20.0f);

    saveDelete.showDeletePresetDialog();
    EXPECT_EQ (confirmText().second, "Are you sure you want to permanently delete\n\"Loose\"?");
    answerConfirm (true);

    // The delete dialog is offered, but the store deletes nothing, so a second dialog reports that
    // the delete failed.
    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Delete Preset"), juce::String ("The preset could not be deleted.")));
    answerConfirm (true);

    EXPECT_TRUE (presetsRoot().getChildFile ("Loose.velquin").existsAsFile());
    EXPECT_EQ (liveId(), "Loose");
    // The failed delete reloads nothing. The hand edit of 20 and the loaded 44 are both still
    // live.
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tapeMix), 20.0f);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 44.0f);
}

TEST_F (PresetSaveDeleteTest, AnAnswerAfterThePartHasGoneDoesNothing)
{
    writePreset ("User/Kept", { { "tubeMix", "15" } });
    presetList.scanPresets();
    bar.loadPreset ("User/Kept");

    {
        // A second part shows the dialog and is destroyed at the closing brace while the dialog
        // stays open.
        PresetSaveDelete own (slots(), processor->getPresets(), slotCopies, presetList, window.dialogs);
        own.showDeletePresetDialog();
        ASSERT_EQ (confirmText().first, "Delete Preset");
    }

    // Answering after the part is gone reaches nothing: the file stays and the live id is
    // unchanged.
    answerConfirm (true);
    EXPECT_TRUE (userFile ("Kept").existsAsFile());
    EXPECT_EQ (liveId(), "User/Kept");

    {
        PresetSaveDelete own (slots(), processor->getPresets(), slotCopies, presetList, window.dialogs);
        own.showSavePresetDialog();
        ASSERT_NE (openDialog<VelquinDialog::PresetNameContent>(), nullptr);
    }

    // The same holds for the save dialog: SAVE after the part has gone writes no file, and the
    // dialog still closes.
    answerName ("Never Saved");
    EXPECT_FALSE (userFile ("Never Saved").exists());
    EXPECT_EQ (openDialogHost(), nullptr);
}

TEST_F (PresetSaveDeleteTest, EachDialogClosesTheOtherPopUpsFirst)
{
    saveDelete.showSavePresetDialog();
    // Each dialog calls onOpening once before showing, and the fixture counts those calls in
    // otherPopupCloses.
    EXPECT_EQ (otherPopupCloses, 1);
    answerName ({}, false);

    saveDelete.showDeletePresetDialog();
    EXPECT_EQ (otherPopupCloses, 2);
    answerConfirm (true);
}
