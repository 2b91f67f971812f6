// Saving and deleting through the window: as an unprivileged user and under a file-size limit in
// a process of its own, and a delete confirmed after a shortcut has loaded another preset.
#include "tests/ui/editor/EditorFlowTestSupport.h"

#include <unistd.h>

using namespace qel::test;

namespace
{
    /** Presets below a folder every user can read, saved into by the editor of a child process. */
    struct ChildEditorSave
    {
        ChildEditorSave()
        {
            ParameterHost host;
            PresetManager installer (host.liveTree, "Qel", base.getChildFile (".config"), temporary.file ("common"));
            writeFile (keep, presetXml ({ { "tubeMix", "12" } }));
        }

        ChildRun save (const juce::String& name, bool unprivileged, const juce::String& fileSizeLimit = {}) const
        {
            return runPresetChild ({ "editor-save", base.getFullPathName(), name, fileSizeLimit }, unprivileged);
        }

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
    makeReadOnly (fixture.temporary.folder);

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
        const auto run = fixture.save (name, false, "64");
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run["title"], "Write Error") << name;
        EXPECT_EQ (run["message"], "The preset data could not be written to disk.") << name;
        EXPECT_EQ (run["liveId"], "Factory/Default") << name;
    }

    EXPECT_EQ (readBytes (fixture.keep), before);
    EXPECT_EQ (fixture.userFiles().joinIntoString ("|"), "Keep.velquin");
}

namespace
{
    using PresetSaveDeleteFlow = EditorFlowFixture;
} // namespace

TEST_F (PresetSaveDeleteFlow, ConfirmingDeletesThePresetTheDialogNamedEvenAfterAShortcutLoadedAnother)
{
    writePreset ("User/First", { { "tubeMix", "11" } });
    writePreset ("User/Second", { { "tubeMix", "22" } });
    loadPresetWithNext ("User/First");

    openBrowser();
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::deleteRow));
    ASSERT_EQ (confirmText().second, "Are you sure you want to permanently delete\n\"First\"?");

    // Shift+Right still works while the dialog is open.
    ASSERT_TRUE (pressKey (juce::KeyPress (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0)));
    pumpMessages();
    ASSERT_EQ (liveId(), "User/Second");

    answerConfirm (true);

    EXPECT_FALSE (presetsRoot().getChildFile ("User/First.velquin").exists());
    EXPECT_TRUE (presetsRoot().getChildFile ("User/Second.velquin").existsAsFile());
    // The preset loaded meanwhile is what the user is working with now; it stays.
    EXPECT_EQ (liveId(), "User/Second");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 22.0f);
}
