/*
 * Tests preset name sanitising and the PresetManager's save, lookup by id and delete of user
 * presets. sanitisePresetName is checked on its own against a table of inputs and results. The
 * PresetStore fixture wraps saveUserPreset and fills its out-parameters with stale values first,
 * so each test can see whether a save set or cleared them. Saved files are checked in the root's
 * User folder, for their XML layout and by reloading them into a second ParameterHost. The
 * ChildSave tests run the save in a separate process through runPresetChild, optionally
 * unprivileged or with a file-size limit, and read its results as keyed strings such as "code" and
 * "message".
 */
#include "engine/parameters/ParameterIds.h"
#include "tests/state/presets/PresetManagerFixture.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace qel::test;

TEST (PresetNames, TypedNamesBecomeSafeFileNames)
{
    // Both names are 70 characters, above the cut to 64. The two-byte character shows that the cut
    // counts characters, not bytes.
    const auto longName = juce::String::repeatedString ("a", 70);
    const auto longUnicode = juce::String::repeatedString (juce::CharPointer_UTF8 ("\xc3\xa9"), 70); // é

    const std::pair<juce::String, juce::String> cases[] {
        { "My Preset", "My Preset" },
        { "  My Preset.VELQUIN  ", "My Preset" },
        { "My Preset.velquin.velquin", "My Preset.velquin" },
        { "a:b?c", "a b c" },
        { "a/b\\c", "a b c" },
        { "x\"y|z*w<v>u", "x y z w v u" },
        { "tab\there\nnewline", "tab here newline" },
        { juce::String ("ctrl") + juce::String::charToString (1) + "char", "ctrl char" },
        { "many     blanks", "many blanks" },
        { "Name...", "Name" },
        { "Name . . ", "Name" },
        { "~x", "~x" },
        { "a..b", "a..b" },
        { longName, longName.substring (0, 64) },
        { juce::String::repeatedString ("a", 62) + " .bbbbbb", juce::String::repeatedString ("a", 62) },
        { longUnicode, longUnicode.substring (0, 64) },
        // Reserved device names, alone or before a '.', in any case.
        { "CON", "" },
        { "con", "" },
        { "Con.txt", "" },
        { "PRN", "" },
        { "aux", "" },
        { "NUL.velquin", "" },
        { "COM1", "" },
        { "com9.x", "" },
        { "LPT5", "" },
        { "lpt1.velquin", "" },
        { "COM0", "COM0" },
        { "COM10", "COM10" },
        { "CONSOLE", "CONSOLE" },
        { "COMA", "COMA" },
        { "LPT", "LPT" },
        // Nothing usable left.
        { "", "" },
        { "   ", "" },
        { ".", "" },
        { "..", "" },
        { "...", "" },
        { " . . ", "" },
        { "::", "" },
        { "?*", "" },
        { ".velquin", "" },
        { "  .VELQUIN ", "" },
    };

    for (const auto& [input, expected] : cases)
        EXPECT_EQ (sanitisePresetName (input), expected) << input;
}

namespace
{
    class PresetStore : public PresetManagerFixture
    {
    protected:
        // Initialised after the PresetManagerFixture base, so root is already set when this runs.
        juce::File userFolder = root.getChildFile ("User");

        // The stale values let each test tell apart a save that set the out-parameters, one that
        // cleared them and one that left them alone.
        SaveResult save (const juce::String& name)
        {
            outId = "left over";
            outFile = juce::File ("/left/over");
            return manager->saveUserPreset (name, outId, outFile);
        }

        // Lists files and folders one level deep, sorted with letter case respected, so the joined
        // string is stable for comparison.
        juce::StringArray filesInUserFolder() const
        {
            juce::StringArray names;

            for (const auto& file : userFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
                names.add (file.getFileName());

            names.sort (false);
            return names;
        }

        juce::String outId;
        juce::File outFile;
    };
} // namespace

TEST_F (PresetStore, SavingWritesTheLiveParametersInThePresetLayout)
{
    host.setValue (ParameterIds::toneTilt, 80.0f);
    host.setValue (ParameterIds::bypassOn, 1.0f);
    // A property on the state tree that is not a parameter; the saved file must not carry it.
    host.parameters.state.setProperty ("isStateA", true, nullptr);

    // Trimming and stripping the extension leave "My Sound", which gives the id "User/My Sound".
    const auto result = save ("  My Sound.velquin ");
    ASSERT_EQ (result.code, SaveResult::ok) << result.message;
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (outId, "User/My Sound");
    EXPECT_EQ (outFile, userFolder.getChildFile ("My Sound.velquin"));
    EXPECT_EQ (filesInUserFolder().joinIntoString ("|"), "My Sound.velquin");

    const auto text = outFile.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QELParamsV3_RESET filterOffSentinelsVersion=\"1\">\r\n"));
    EXPECT_TRUE (text.endsWith ("</QELParamsV3_RESET>\r\n"));
    // After every CRLF pair is removed, no bare newline may remain, so every line ends in CRLF.
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));
    EXPECT_FALSE (text.contains ("isStateA"));
    EXPECT_TRUE (text.contains ("  <PARAM id=\"bypassOn\" value=\"1.0\"/>\r\n"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"outLowCutFreq\" value=\"0.0\"/>"));
    EXPECT_TRUE (text.contains ("<PARAM id=\"outHighCutFreq\" value=\"20001.0\"/>"));
    // The text ends in a newline, so splitting on "\n" yields one empty token after the last line,
    // hence the minus one.
    EXPECT_EQ (juce::StringArray::fromTokens (text, "\n", "").size() - 1, 16); // declaration, blank line, root, twelve entries, end

    // A fresh host loaded from the file proves the values round-trip, not just that the text looks
    // right.
    ParameterHost other;
    ASSERT_TRUE (folders.makeManager (other)->loadPresetFile (outFile));
    EXPECT_FLOAT_EQ (other.valueOf (ParameterIds::toneTilt), 80.0f);
    EXPECT_EQ (other.valueOf (ParameterIds::bypassOn), 1.0f);
}

// The second save replaces the file in place: one file remains, and it holds the later value.
TEST_F (PresetStore, SavingUnderAnExistingNameReplacesThatPreset)
{
    host.setValue (ParameterIds::toneTilt, 20.0f);
    ASSERT_TRUE (save ("Twice").wasOk());
    host.setValue (ParameterIds::toneTilt, 30.0f);
    ASSERT_TRUE (save ("Twice").wasOk());

    EXPECT_EQ (filesInUserFolder().joinIntoString ("|"), "Twice.velquin");
    ParameterHost other;
    ASSERT_TRUE (folders.makeManager (other)->loadPresetFile (userFolder.getChildFile ("Twice.velquin")));
    EXPECT_FLOAT_EQ (other.valueOf (ParameterIds::toneTilt), 30.0f);
}

// Every name here sanitises to nothing, including the device name "CON", so all are refused with
// the same message and code. The out-parameters are cleared, and nothing is written.
TEST_F (PresetStore, RefusedNamesWriteNothing)
{
    struct Case
    {
        const char* name;
        const char* message;
    };

    const Case cases[] {
        { "...", "Preset name cannot be empty." },
        { "", "Preset name cannot be empty." },
        { "CON", "Preset name cannot be empty." },
        { "..", "Preset name cannot be empty." },
    };

    for (const auto& c : cases)
    {
        const auto result = save (c.name);
        EXPECT_EQ (result.code, SaveResult::invalidName) << c.name;
        EXPECT_EQ (result.message, c.message) << c.name;
        EXPECT_TRUE (outId.isEmpty());
        EXPECT_EQ (outFile, juce::File());
    }

    EXPECT_TRUE (filesInUserFolder().isEmpty());
    // The name-to-file lookup refuses the same names, returning juce::File().
    EXPECT_EQ (manager->userPresetFileForName ("..."), juce::File());
}

// A file name holds at most 255 bytes. The temporary file once took the preset's name and added
// its own parts, so a name that fitted could not be saved: 61 four-byte characters make a file
// name of 252 bytes.
TEST_F (PresetStore, TheLongestNameThatFitsSaves)
{
    const juce::String guitar (juce::CharPointer_UTF8 ("\xf0\x9f\x8e\xb8"));
    // Each character takes four UTF-8 bytes: 61 of them give 244 bytes, and ".velquin" adds 8, for
    // 252.
    const auto longest = juce::String::repeatedString (guitar, 61);
    ASSERT_EQ (sanitisePresetName (longest), longest);
    ASSERT_EQ ((longest + ".velquin").getNumBytesAsUTF8(), 252u);

    host.setValue (ParameterIds::toneTilt, 61.0f);
    const auto result = save (longest);
    ASSERT_EQ (result.code, SaveResult::ok) << result.message;
    EXPECT_EQ (outFile, userFolder.getChildFile (longest + ".velquin"));
    EXPECT_EQ (filesInUserFolder().joinIntoString ("|"), longest + ".velquin");

    ParameterHost other;
    ASSERT_TRUE (folders.makeManager (other)->loadPresetFile (outFile));
    EXPECT_FLOAT_EQ (other.valueOf (ParameterIds::toneTilt), 61.0f);

    // One more does not fit: the save fails as a whole and leaves nothing behind.
    const auto tooLong = save (longest + guitar);
    EXPECT_EQ (tooLong.code, SaveResult::commitError) << tooLong.message;
    // Only the earlier preset remains, with no partial or temporary file beside it.
    EXPECT_EQ (filesInUserFolder().joinIntoString ("|"), longest + ".velquin");
}

TEST_F (PresetStore, NamesWithColonsOrTrailingDotsAreOrdinaryNames)
{
    // ':' becomes a blank, trailing dots go.
    const std::pair<const char*, const char*> cases[] {
        { "a:b", "a b" },
        { "Take 2.", "Take 2" },
        { "Take .2", "Take .2" },
    };

    for (const auto& [name, expected] : cases)
    {
        // The id and file use the sanitised name, while userPresetFileForName is given the raw
        // name and must arrive at the same file.
        ASSERT_TRUE (save (name).wasOk()) << name;
        EXPECT_EQ (outId, juce::String ("User/") + expected);
        EXPECT_EQ (outFile, userFolder.getChildFile (juce::String (expected) + ".velquin"));

        // The overwrite check, the resolver and the delete agree on the same file.
        EXPECT_EQ (manager->userPresetFileForName (name), outFile) << name;
        EXPECT_EQ (manager->resolvePresetFile (outId), outFile) << name;
        // Deleting each preset keeps the folder empty for the next case.
        EXPECT_TRUE (manager->deleteUserPreset (outId)) << name;
    }
}

// Two dots in a row sanitise to themselves ("../evil" to ".. evil") but are never saved; a file
// named so by other means is still an ordinary preset.
TEST_F (PresetStore, NamesHoldingTwoDotsInARowAreRefusedButSuchFilesStillLoad)
{
    // "x/../y" sanitises to "x .. y" and "../evil" to ".. evil", which still hold two dots in a
    // row and are refused. The message differs from the empty-name one.
    for (const char* name : { "a..b", "../evil", "Mix..Final", "..hidden", "x/../y" })
    {
        const auto result = save (name);
        EXPECT_EQ (result.code, SaveResult::invalidName) << name;
        EXPECT_EQ (result.message, "Invalid user preset path.") << name;
        EXPECT_TRUE (outId.isEmpty());
        EXPECT_EQ (outFile, juce::File());
    }

    EXPECT_TRUE (filesInUserFolder().isEmpty());
    // Nothing was written above the User folder either.
    EXPECT_FALSE (root.getChildFile ("evil.velquin").exists());

    const auto existing = userFolder.getChildFile ("Mix..Final.velquin");
    writeFile (existing, presetXml ({ { "toneTilt", "64.0" } }));
    EXPECT_EQ (manager->resolvePresetFile ("User/Mix..Final"), existing);
    // The bare name finds the file through the User-folder preference of the lookup.
    EXPECT_EQ (manager->resolvePresetFile ("Mix..Final"), existing);
    ASSERT_TRUE (manager->loadPresetFile (existing));
    EXPECT_FLOAT_EQ (host.valueOf (ParameterIds::toneTilt), 64.0f);
    EXPECT_TRUE (manager->deleteUserPreset ("User/Mix..Final"));
}

TEST_F (PresetStore, NamesWithATildeStayInTheUserFolder)
{
    // Spelled out: juce::File::getChildFile would take "~root" for root's home folder.
    const juce::File expected (userFolder.getFullPathName() + "/~root.velquin");

    ASSERT_TRUE (save ("~root").wasOk());
    EXPECT_EQ (outFile, expected);
    EXPECT_TRUE (expected.existsAsFile());
    EXPECT_EQ (manager->userPresetFileForName ("~root"), outFile);
    EXPECT_EQ (manager->resolvePresetFile ("User/~root"), outFile);
    EXPECT_TRUE (manager->deleteUserPreset ("User/~root"));
}

// resolvePresetId gives juce::File() for a bare name, a first folder other than Factory or User,
// or any "." or ".." segment. It never consults older roots. As the "user/C" case shows, it keeps
// the first folder's letter case as written.
TEST_F (PresetStore, IdsResolveOnlyBelowFactoryAndUser)
{
    const std::pair<const char*, const char*> cases[] {
        { "User/A", "User/A.velquin" },
        { " Factory/Default.VELQUIN ", "Factory/Default.velquin" },
        { "\\User\\B", "User/B.velquin" },
        { "user/C", "user/C.velquin" },
        { "User/~x", "User/~x.velquin" },
        { "Default", "" },
        { "Other/A", "" },
        { "User/../Factory/Default", "" },
        { "User/a:b", "User/a:b.velquin" },
        { "User/Mix..Final", "User/Mix..Final.velquin" },
        { "User/./x", "" },
        { "", "" },
    };

    for (const auto& [id, expected] : cases)
    {
        const auto file = manager->resolvePresetId (id);
        // An empty expected path in the table stands for a refused id.
        EXPECT_EQ (file, *expected == 0 ? juce::File() : root.getChildFile (expected)) << id;
    }
}

TEST_F (PresetStore, OnlyUserPresetsAreEverDeleted)
{
    // A nested file, a preset only in an older root, and a folder named like a preset test that
    // deletion takes only files below the root's User folder.
    writeFile (userFolder.getChildFile ("Mine.velquin"), "mine");
    writeFile (userFolder.getChildFile ("Sub/Nested.velquin"), "adopted into a sub-folder");
    writeFile (folders.legacyUserRoot().getChildFile ("User/Old.velquin"), "older");
    ASSERT_TRUE (userFolder.getChildFile ("Folder.velquin").createDirectory());

    // The cases include Factory ids, older-root presets, folders, bare names, wrong letter case,
    // leading blanks, parent segments, missing files and the empty id. None is trimmed or
    // corrected; each returns false.
    for (const char* id : { "Factory/Default", "User/Old", "User/Folder", "User/Sub", "Mine", "user/Mine", "User/mine",
                            " User/Mine", "User/../User/Mine", "User/Missing", "Factory/../User/Mine", "" })
        EXPECT_FALSE (manager->deleteUserPreset (id)) << id;

    EXPECT_TRUE (root.getChildFile ("Factory/Default.velquin").existsAsFile());
    EXPECT_TRUE (folders.legacyUserRoot().getChildFile ("User/Old.velquin").existsAsFile());
    EXPECT_TRUE (userFolder.getChildFile ("Folder.velquin").isDirectory());
    EXPECT_TRUE (userFolder.getChildFile ("Mine.velquin").existsAsFile());

    EXPECT_TRUE (manager->deleteUserPreset ("User/Mine"));
    EXPECT_FALSE (userFolder.getChildFile ("Mine.velquin").exists());
    // A second delete of the same id finds no file and reports false.
    EXPECT_FALSE (manager->deleteUserPreset ("User/Mine"));
    EXPECT_TRUE (manager->deleteUserPreset ("USER/Sub/Nested.velquin") == false); // the folder is "User", exactly
    // The extension may be in any case, and a preset in a sub-folder of User can be deleted.
    EXPECT_TRUE (manager->deleteUserPreset ("User/Sub/Nested.VELQUIN"));
}

TEST_F (PresetStore, FoldersInTheWayAreReportedAndLeaveNothingBehind)
{
    // A folder where the preset should go: the rename fails and the folder stays as it was.
    ASSERT_TRUE (userFolder.getChildFile ("Blocked.velquin/Inside").createDirectory());
    // The target is a folder that is not empty, so the commit step fails; the folder and its
    // contents are left as they were.
    auto result = save ("Blocked");
    EXPECT_EQ (result.code, SaveResult::commitError);
    EXPECT_EQ (result.message, "Failed to replace preset target with temporary file.");
    EXPECT_EQ (filesInUserFolder().joinIntoString ("|"), "Blocked.velquin");

    // A file where the user folder should be.
    userFolder.deleteRecursively();
    // A plain file sits where the User folder should be, so creating the parent folder fails
    // before anything is written, and the file keeps its text.
    writeFile (userFolder, "not a folder");
    result = save ("Anything");
    EXPECT_EQ (result.code, SaveResult::folderError);
    EXPECT_EQ (result.message, "Failed to create preset parent directory.");
    EXPECT_EQ (userFolder.loadFileAsString(), "not a folder");
}

//==============================================================================
namespace
{
    // Runs saves in a child process against fresh folders holding Keep.velquin, which the failed
    // saves must leave byte for byte.
    struct ChildSave
    {
        PresetFolders folders;
        ParameterHost host;
        juce::File userFolder;

        ChildSave()
        {
            // The returned manager is discarded. The call is made before userFolder is taken from
            // presetsRoot().
            folders.makeManager (host);
            userFolder = folders.presetsRoot().getChildFile ("User");
            writeFile (userFolder.getChildFile ("Keep.velquin"), presetXml ({ { "toneTilt", "10.0" } }));
        }

        // The child gets the command "save", both bases and the name, plus the size limit only
        // when one is given. unprivileged is passed through to runPresetChild.
        ChildRun save (const juce::String& name, bool unprivileged, const juce::String& fileSizeLimit = {})
        {
            juce::StringArray args { "save", folders.userBase.getFullPathName(), folders.commonBase.getFullPathName(), name };

            if (fileSizeLimit.isNotEmpty())
                args.add (fileSizeLimit);

            return runPresetChild (args, unprivileged);
        }

        juce::StringArray userFiles() const
        {
            juce::StringArray names;

            for (const auto& file : userFolder.findChildFiles (juce::File::findFilesAndDirectories, false))
                names.add (file.getFileName());

            names.sort (false);
            return names;
        }
    };
} // namespace

TEST (PresetStoreChild, AReadOnlyUserFolderRefusesTheSaveAndKeepsEveryFile)
{
    if (const auto reason = readOnlyTestingUnavailableReason(); reason.isNotEmpty())
        GTEST_SKIP() << reason;

    ChildSave fixture;
    const auto before = readBytes (fixture.userFolder.getChildFile ("Keep.velquin"));
    // The whole temporary tree becomes read-only. Both replacing an existing preset and creating a
    // new one must then fail with the same code and message.
    makeReadOnly (fixture.folders.temporary.folder);

    for (const char* name : { "Keep", "Brand New" })
    {
        const auto run = fixture.save (name, true);
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_EQ (run["code"], "3") << name;
        EXPECT_EQ (run["message"], "Write access denied for preset target.");
        EXPECT_TRUE (run["id"].isEmpty());
    }

    EXPECT_EQ (readBytes (fixture.userFolder.getChildFile ("Keep.velquin")), before);
    EXPECT_EQ (fixture.userFiles().joinIntoString ("|"), "Keep.velquin");
}

TEST (PresetStoreChild, AReadOnlyPresetInAWritableFolderIsNotReplaced)
{
    if (const auto reason = readOnlyTestingUnavailableReason(); reason.isNotEmpty())
        GTEST_SKIP() << reason;

    ChildSave fixture;
    const auto keep = fixture.userFolder.getChildFile ("Keep.velquin");
    const auto before = readBytes (keep);

    // The folder belongs to the writer, the preset does not and is read-only.
    if (geteuid() == 0)
    {
        // Attempted only with an effective uid of 0, since changing a folder's owner needs that
        // privilege; otherwise the folder already belongs to the test's user.
        ASSERT_EQ (::chown (fixture.userFolder.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }

    // Only the preset file is read-only, and the folder stays writable. The test expects the save
    // to refuse the target anyway rather than swap a new file into its place.
    ASSERT_TRUE (keep.setReadOnly (true));

    const auto run = fixture.save ("Keep", true);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (run["code"], "3");
    EXPECT_EQ (readBytes (keep), before);

    // Another name in the same folder saves.
    const auto other = fixture.save ("Other", true);
    EXPECT_EQ (other["code"], "0") << other.output;
    EXPECT_EQ (fixture.userFiles().joinIntoString ("|"), "Keep.velquin|Other.velquin");
}

TEST (PresetStoreChild, ASaveThatFailsHalfWayLeavesTheOldPresetWhole)
{
    ChildSave fixture;
    const auto keep = fixture.userFolder.getChildFile ("Keep.velquin");
    const auto before = readBytes (keep);

    // Writes stop at 200 bytes; a preset file is about 700.
    const auto run = fixture.save ("Keep", false, "200");
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_EQ (run["code"], "5");
    EXPECT_EQ (run["message"], "Failed while writing temporary preset file.");
    EXPECT_TRUE (run["id"].isEmpty());

    // The failure happened before the old preset was replaced, so its bytes are unchanged.
    EXPECT_EQ (readBytes (keep), before);
    EXPECT_EQ (fixture.userFiles().joinIntoString ("|"), "Keep.velquin"); // no temporary file left
}
