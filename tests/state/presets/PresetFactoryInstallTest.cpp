/*
 * Checks how the embedded factory presets are installed into the Factory folder, together with the
 * manifest file that lists what was installed. Installation runs either when a manager is built or
 * when installShippedPresets is called directly. It rewrites shipped files that are missing or
 * changed and deletes files an earlier manifest listed that are no longer shipped. A new manifest
 * is written only when every shipped file was written. The helper functions for resource names,
 * path normalisation and temporary-file writes are checked on their own, and a child process
 * covers what happens once per process and what a non-root user meets in a read-only folder.
 */
#include "state/presets/PresetAtomicWrite.h"
#include "state/presets/PresetFactoryInstaller.h"
#include "tests/state/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    // Kept in the order of the resource table, because the list test below compares them index by
    // index; 19 entries.
    const char* const shippedFileNames[] {
        "Bass Huge Low End.velquin",
        "Bass Mr Crunchy.velquin",
        "Bass Presence.velquin",
        "Default.velquin",
        "Drums Big Rooms.velquin",
        "Drums Bigger Kick.velquin",
        "Drums Crunchy Rooms.velquin",
        "Drums Rounder Snare.velquin",
        "Drums Silky Overheads.velquin",
        "FX Old Radio.velquin",
        "Guitars Bright Push.velquin",
        "Guitars Warm Tone.velquin",
        "Loops Bigger Tone.velquin",
        "Loops Crunchy Presence.velquin",
        "Loops Warm It Up.velquin",
        "My Preset.velquin",
        "Vox Analog Crunch.velquin",
        "Vox Presence.velquin",
        "Vox Tube Saturation.velquin",
    };

    // Each shipped file as "Factory/<name>" followed by LF alone, in the order above.
    juce::String expectedManifest()
    {
        juce::String text;

        for (const auto* name : shippedFileNames)
            text << "Factory/" << name << "\n";

        return text;
    }

    // One level only, folders included, links not followed. Hidden files are listed too, so a
    // leftover temporary file would show up.
    juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;

        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

    class FactoryInstall : public ::testing::Test
    {
    protected:
        PresetFolders folders;
        ParameterHost host;
        juce::File root = folders.presetsRoot();
        juce::File factory = root.getChildFile ("Factory");
        juce::File manifest = root.getChildFile (".Velquin-shipped-presets-v1.txt");

        void construct() { folders.makeManager (host); }

        // Calls the installer directly, without a manager, so a report can be inspected.
        ShippedPresetsReport install() const { return installShippedPresets (root, getShippedPresetList()); }

        // Compares raw bytes with the embedded data, so any edit, deletion or replacement by
        // another kind of file fails here.
        void expectEveryShippedPresetIntact() const
        {
            for (const auto* name : shippedFileNames)
                EXPECT_EQ (readBytes (factory.getChildFile (name)), embeddedPreset (name)) << name;
        }
    };
} // namespace

TEST_F (FactoryInstall, FirstConstructionInstallsEveryShippedPresetAndTheManifest)
{
    // The folders start out absent, so the first construction must create all of them.
    ASSERT_FALSE (root.exists());
    construct();

    EXPECT_TRUE (root.getChildFile ("User").isDirectory());
    EXPECT_EQ (namesIn (root.getChildFile ("User")).size(), 0);
    EXPECT_EQ (namesIn (factory).size(), 19);
    expectEveryShippedPresetIntact();

    // Nineteen lines, each ended by LF alone, in natural order.
    EXPECT_EQ (manifest.loadFileAsString(), expectedManifest());
    EXPECT_EQ (namesIn (root).joinIntoString ("|"), ".Velquin-shipped-presets-v1.txt|Factory|User"); // no temporary file left
}

TEST_F (FactoryInstall, EditedOrDeletedFactoryPresetsComeBackAndUserPresetsAreLeftAlone)
{
    construct();

    writeFile (factory.getChildFile ("FX Old Radio.velquin"), "edited by the user");
    factory.getChildFile ("Vox Presence.velquin").deleteFile();
    writeFile (factory.getChildFile ("Mine.velquin"), "a file the manifest never listed");
    const auto userPreset = root.getChildFile ("User/My Preset.velquin"); // the name of a factory preset, too
    writeFile (userPreset, "the user's own");
    // The inode proves the user's file was not even rewritten, not just that its text matches.
    const auto userInode = inodeOf (userPreset);

    construct();

    expectEveryShippedPresetIntact();
    EXPECT_TRUE (factory.getChildFile ("Mine.velquin").existsAsFile());
    EXPECT_EQ (userPreset.loadFileAsString(), "the user's own");
    EXPECT_EQ (inodeOf (userPreset), userInode);
}

TEST_F (FactoryInstall, ManifestLinesOnlyEverRemoveFactoryPresetsNoLongerShipped)
{
    construct();

    // The manifest removes a file only when, after normalising, its line names a file directly
    // inside Factory with exactly ".velquin". Paths in User, outside Factory, in subfolders, with
    // "." or ".." steps, with a different case, or with an empty stem are kept. "Mix..Final" is
    // removed because its dots are part of the name.
    const char* const removable[] { "Old Shipped.velquin", "~x.velquin", "Backslash.velquin", "Leading.velquin", "Mix..Final.velquin" };
    const char* const kept[] { "User/My Preset.velquin", "User/x.velquin", "Loose.velquin", "Factory/Sub/Nested.velquin",
                               "Factory/.velquin", "Factory/Other.txt", "factory/lower.velquin", "Factory/Old Shipped.VELQUIN" };

    const char* const lines[] {
        "Factory/Old Shipped.velquin",
        "  Factory/~x.velquin  ",
        "\\Factory\\Backslash.velquin",
        "//Factory//Leading.velquin",
        "Factory/Mix..Final.velquin",
        "./User/My Preset.velquin",
        "User/x.velquin",
        "user/x.velquin",
        "../User/x.velquin",
        "Factory/../User/x.velquin",
        "Factory/./../User/x.velquin",
        "",
        "   ",
        "Factory",
        "Factory/",
        "Factory/Sub",
        "Factory/Sub/Nested.velquin",
        "Factory/.velquin",
        "Factory/Other.txt",
        "Loose.velquin",
        "factory/lower.velquin",
        "Factory/Old Shipped.VELQUIN",
        "Factory/Default.velquin",
        "C:/Factory/Gone.velquin",
    };

    // The removable files are written again in each round because the round before deleted them.
    for (const auto* lineEnd : { "\n", "\r\n", "\r" })
    {
        SCOPED_TRACE (juce::String (lineEnd).replace ("\r", "CR").replace ("\n", "LF"));

        for (const auto* name : removable)
            writeFile (factory.getChildFile (name), "shipped by an older version");

        for (const auto* path : kept)
            writeFile (root.getChildFile (path), "must stay");

        // Every line, the last included, ends in the current line ending.
        writeFile (manifest, juce::StringArray (lines, (int) std::size (lines)).joinIntoString (lineEnd) + lineEnd);

        const auto report = install();
        // Default.velquin is listed in the old manifest but is still shipped, so it is rewritten
        // and not deleted.
        EXPECT_EQ (report.missing + report.failed + report.deleteFailed, 0);
        EXPECT_TRUE (report.manifestWritten);

        for (const auto* name : removable)
            EXPECT_FALSE (factory.getChildFile (name).exists()) << name;

        for (const auto* path : kept)
            EXPECT_EQ (root.getChildFile (path).loadFileAsString(), "must stay") << path;

        expectEveryShippedPresetIntact();
        // The new manifest lists only what ships now, and every old line is dropped.
        EXPECT_EQ (manifest.loadFileAsString(), expectedManifest());
    }
}

TEST_F (FactoryInstall, AnIncompleteRunRemovesNothingAndKeepsTheManifest)
{
    construct();
    const auto stale = factory.getChildFile ("Old Shipped.velquin");
    const juce::String previous = "Factory/Old Shipped.velquin\n";

    struct Case
    {
        const char* what;
        ShippedPreset extra;
        juce::int32 missing, failed;
    };

    // A shipped entry without embedded data counts as missing. Paths below User, paths with parent
    // steps and paths without a folder count as failed. In every case nothing is deleted and the
    // old manifest stays.
    const Case cases[] {
        { "a shipped preset without embedded data", { "Gone.velquin", "Factory/Gone.velquin" }, 1, 0 },
        { "a shipped path below User", { "Default.velquin", "User/Default.velquin" }, 0, 1 },
        { "a shipped path with parent steps", { "Default.velquin", "Factory/../../Default.velquin" }, 0, 1 },
        { "a shipped path without a folder", { "Default.velquin", "Default.velquin" }, 0, 1 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writeFile (stale, "shipped by an older version");
        writeFile (manifest, previous);

        auto presets = getShippedPresetList();
        presets.push_back (c.extra);
        const auto report = installShippedPresets (root, presets);

        EXPECT_EQ (report.missing, c.missing);
        EXPECT_EQ (report.failed, c.failed);
        EXPECT_FALSE (report.manifestWritten);
        EXPECT_TRUE (stale.existsAsFile());
        EXPECT_EQ (manifest.loadFileAsString(), previous);
        // Refusing the User path must also mean nothing was written there.
        EXPECT_FALSE (root.getChildFile ("User/Default.velquin").exists());
    }

    // A factory preset that cannot be written (a folder stands in its place) stops the run too.
    writeFile (manifest, previous);
    factory.getChildFile ("Bass Presence.velquin").deleteFile();
    // A folder with a child stands where the preset should go, so it cannot be replaced, and the
    // write fails.
    ASSERT_TRUE (factory.getChildFile ("Bass Presence.velquin/Inside").createDirectory());

    const auto report = install();
    EXPECT_EQ (report.failed, 1);
    EXPECT_TRUE (stale.existsAsFile());
    EXPECT_EQ (manifest.loadFileAsString(), previous);
    // A failed write leaves no ".tmp-" file behind in Factory.
    EXPECT_EQ (namesIn (factory).joinIntoString ("|").contains (".tmp-"), false);
}

// A fifo is replaced rather than opened for reading, since a read would block with no writer
// present.
TEST_F (FactoryInstall, FifosInPlaceOfShippedFilesAreReplacedWithoutWaiting)
{
    construct();
    factory.getChildFile ("Default.velquin").deleteFile();
    manifest.deleteFile();
    ASSERT_TRUE (makeFifo (factory.getChildFile ("Default.velquin")));
    ASSERT_TRUE (makeFifo (manifest));

    const auto report = install();

    EXPECT_TRUE (report.manifestWritten);
    EXPECT_EQ (report.failed, 0);
    expectEveryShippedPresetIntact();
    EXPECT_EQ (manifest.loadFileAsString(), expectedManifest());
}

TEST (PresetInstallerHelpers, TheShippedListFollowsTheResourceTable)
{
    const auto presets = getShippedPresetList();
    ASSERT_EQ (presets.size(), std::size (shippedFileNames));

    for (size_t i = 0; i < presets.size(); ++i)
    {
        EXPECT_EQ (presets[i].resourceFileName, shippedFileNames[i]);
        EXPECT_EQ (presets[i].relativePath, "Factory/" + juce::String (shippedFileNames[i]));
    }
}

TEST (PresetInstallerHelpers, NamesAndPathsAreNormalised)
{
    // Spaces, dots, slashes and backslashes all become underscores.
    EXPECT_EQ (toResourceName ("Bass Huge Low End.velquin"), "Bass_Huge_Low_End_velquin");
    EXPECT_EQ (toResourceName ("Factory/Default.velquin"), "Factory_Default_velquin");
    EXPECT_EQ (toResourceName ("a\\b"), "a_b");

    // Normalising trims spaces, turns backslashes into slashes, collapses repeated slashes and
    // drops leading ones; "./x" stays as it is.
    const std::pair<const char*, const char*> paths[] {
        { " Factory/Default.velquin ", "Factory/Default.velquin" },
        { "\\\\Factory\\\\Default.velquin", "Factory/Default.velquin" },
        { "///a////b//c", "a/b/c" },
        { "./x", "./x" },
        { "", "" },
    };

    for (const auto& [input, expected] : paths)
        EXPECT_EQ (normalisePresetPath (input), expected) << input;
}

TEST (PresetInstallerHelpers, ResourcesAreWrittenThroughATemporaryFile)
{
    TemporaryFolder temporary;
    const auto target = temporary.file ("deep/folder/Default.velquin");

    // An unknown resource returns false and creates neither the file nor its folders.
    EXPECT_FALSE (writeResourceToFile ("No Such Preset.velquin", target, true));
    EXPECT_FALSE (target.exists());

    EXPECT_TRUE (writeResourceToFile ("Default.velquin", target, false));
    EXPECT_EQ (readBytes (target), embeddedPreset ("Default.velquin"));

    writeFile (target, "edited");
    // With overwrite false, an existing file is left alone and the call still reports success.
    EXPECT_TRUE (writeResourceToFile ("Default.velquin", target, false)); // left alone
    EXPECT_EQ (target.loadFileAsString(), "edited");
    EXPECT_TRUE (writeResourceToFile ("Default.velquin", target, true));
    EXPECT_EQ (readBytes (target), embeddedPreset ("Default.velquin"));

    // Zero bytes or a null pointer are refused.
    EXPECT_FALSE (writeBytesAtomically (temporary.file ("empty.txt"), "x", 0));
    EXPECT_FALSE (writeBytesAtomically (temporary.file ("null.txt"), nullptr, 3));
    EXPECT_TRUE (writeBytesAtomically (temporary.file ("new/bytes.txt"), "abc", 3));
    EXPECT_EQ (temporary.file ("new/bytes.txt").loadFileAsString(), "abc");
    // Counting with and without hidden files both give 1, so no hidden temporary file is left next
    // to the result.
    EXPECT_EQ (temporary.file ("new").getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1);
    EXPECT_EQ (temporary.file ("new").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1); // nothing hidden left
    EXPECT_EQ (temporary.file ("deep/folder").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

//==============================================================================
TEST (FactoryInstallPerProcess, DefaultIsRewrittenOncePerProcessAndTheOthersOnlyWhenTheyDiffer)
{
    PresetFolders folders;
    const auto factory = folders.presetsRoot().getChildFile ("Factory");
    const juce::StringArray arguments { "construct-twice", folders.userBase.getFullPathName(), folders.commonBase.getFullPathName() };

    // First process: Default exists after the first construction (its inode is not -1), and the
    // second manager leaves it untouched.
    const auto first = runPresetChild (arguments);
    ASSERT_EQ (first.exitCode, 0) << first.output;
    EXPECT_EQ (first["ensure1"], "1");
    EXPECT_EQ (first["ensure2"], "1");
    EXPECT_NE (first["inode1"], "-1");
    EXPECT_EQ (first["inode2"], first["inode1"]); // the second manager of a process leaves Default alone

    const auto otherPreset = inodeOf (factory.getChildFile ("FX Old Radio.velquin"));

    // A new process rewrites Default although it is unchanged; an unchanged other preset stays.
    const auto second = runPresetChild (arguments);
    ASSERT_EQ (second.exitCode, 0) << second.output;
    // A new process rewrites Default even though its bytes match, so its inode changes. An
    // unchanged other preset keeps its inode, since it is written only when its bytes differ.
    EXPECT_NE (second["inode1"], first["inode2"]);
    EXPECT_EQ (second["inode2"], second["inode1"]);
    EXPECT_EQ (inodeOf (factory.getChildFile ("FX Old Radio.velquin")), otherPreset);
    EXPECT_EQ (readBytes (factory.getChildFile ("Default.velquin")), embeddedPreset ("Default.velquin"));
}

TEST (FactoryInstallPerProcess, AReadOnlyPresetsFolderIsLeftExactlyAsItWas)
{
    // Root ignores read-only folders; without a way to drop privileges this test would prove
    // nothing, so it is skipped.
    if (const auto reason = readOnlyTestingUnavailableReason(); reason.isNotEmpty())
        GTEST_SKIP() << reason;

    PresetFolders folders;
    ParameterHost host;
    folders.makeManager (host);

    const auto root = folders.presetsRoot();
    const auto manifest = root.getChildFile (".Velquin-shipped-presets-v1.txt");
    writeFile (root.getChildFile ("Factory/FX Old Radio.velquin"), "edited");
    writeFile (root.getChildFile ("Factory/Old Shipped.velquin"), "stale");
    writeFile (manifest, "Factory/Old Shipped.velquin\n");
    // After this, the unprivileged child can write nowhere under root.
    makeReadOnly (root);

    const auto run = runPresetChild ({ "install", root.getFullPathName() }, true);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The report shows one failure and no new manifest, so the edit, the stale file and the old
    // manifest below must all be unchanged.
    EXPECT_EQ (run["failed"], "1");
    EXPECT_EQ (run["manifestWritten"], "0");

    EXPECT_EQ (root.getChildFile ("Factory/FX Old Radio.velquin").loadFileAsString(), "edited");
    EXPECT_EQ (root.getChildFile ("Factory/Old Shipped.velquin").loadFileAsString(), "stale");
    EXPECT_EQ (manifest.loadFileAsString(), "Factory/Old Shipped.velquin\n");
}
