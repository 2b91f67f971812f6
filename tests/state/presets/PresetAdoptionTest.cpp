/*
 * Checks that building a preset manager copies user presets from the older legacy user and common
 * folders into the current User folder. The fixture gives each test its own preset folders, a
 * parameter host and an unrelated outside folder. construct() builds a manager, which is when
 * adoption runs, and adoptedNames() lists what then lies in User. The tests show that a file
 * already at the destination is kept and the older folders are only read. Links, fifos and
 * oversized files are skipped, and one construction copies at most maxAdoptedPresetsPerRun
 * presets, leaving the rest to the next.
 */
#include "state/presets/PresetLegacyAdoption.h"
#include "tests/state/presets/PresetTestSupport.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    class PresetAdoption : public ::testing::Test
    {
    protected:
        PresetFolders folders;
        ParameterHost host;
        TemporaryFolder outside;
        juce::File userFolder = folders.presetsRoot().getChildFile ("User");
        juce::File legacyUser = folders.legacyUserRoot().getChildFile ("User");

        // The manager is not kept; each call is one more construction, and so one more adoption
        // run.
        void construct() { folders.makeManager (host); }

        juce::StringArray adoptedNames() const
        {
            juce::StringArray names;

            // Recursive, and links are not followed, so a link at the destination is listed as
            // itself; relative paths give names such as "Sub/Deeper/Nested.velquin".
            for (const auto& file : userFolder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
                names.add (file.getRelativePathFrom (userFolder));

            // A case-sensitive sort fixes the order, so the list can be compared as one joined
            // string.
            names.sort (false);
            return names;
        }
    };
} // namespace

TEST_F (PresetAdoption, OlderUserPresetsAreCopiedWithoutOverwriting)
{
    writeFile (legacyUser.getChildFile ("Old One.velquin"), presetXml ({ { "toneTilt", "11" } }));
    writeFile (legacyUser.getChildFile ("Sub/Deeper/Nested.velquin"), presetXml ({ { "toneTilt", "12" } }));
    writeFile (legacyUser.getChildFile ("Taken.velquin"), "older content");
    writeFile (legacyUser.getChildFile ("notes.txt"), "not a preset");
    // The extension match is case-sensitive, so this file is not a preset.
    writeFile (legacyUser.getChildFile ("Loud.VELQUIN"), "not listed on Linux either");
    // A double dot inside a name is not a parent step, so this file is adopted.
    writeFile (legacyUser.getChildFile ("Mix..Final.velquin"), presetXml ({ { "toneTilt", "14" } }));
    writeFile (folders.legacyCommonRoot().getChildFile ("User/Common.velquin"), presetXml ({ { "toneTilt", "13" } }));
    // Only the User subfolder of an older root is a source; Factory is not.
    writeFile (folders.legacyUserRoot().getChildFile ("Factory/Old Factory.velquin"), "factory presets are not adopted");
    writeFile (userFolder.getChildFile ("Taken.velquin"), "the user's own content");

    construct();

    // Five names: notes.txt, Loud.VELQUIN and the factory file are left out, the common preset
    // joins the others in the same User folder, and Taken is the user's own file.
    EXPECT_EQ (adoptedNames().joinIntoString ("|"), "Common.velquin|Mix..Final.velquin|Old One.velquin|Sub/Deeper/Nested.velquin|Taken.velquin");
    EXPECT_EQ (readBytes (userFolder.getChildFile ("Old One.velquin")), readBytes (legacyUser.getChildFile ("Old One.velquin")));
    EXPECT_EQ (userFolder.getChildFile ("Taken.velquin").loadFileAsString(), "the user's own content");

    // Older folders are only read.
    EXPECT_TRUE (legacyUser.getChildFile ("Old One.velquin").existsAsFile());
    EXPECT_EQ (legacyUser.getChildFile ("Taken.velquin").loadFileAsString(), "older content");

    // A preset the user deleted after adoption comes back at the next construction; nothing
    // else changes.
    userFolder.getChildFile ("Old One.velquin").deleteFile();
    construct();
    // Old One is copied again, so the count is back at five.
    EXPECT_EQ (adoptedNames().size(), 5);
}

TEST_F (PresetAdoption, LinksAndSpecialFilesAreNeverFollowedOrCopied)
{
    writeFile (outside.file ("secret.velquin"), presetXml ({}));
    writeFile (outside.file ("Folder/Inside.velquin"), presetXml ({}));
    legacyUser.createDirectory();
    ASSERT_TRUE (outside.file ("secret.velquin").createSymbolicLink (legacyUser.getChildFile ("Linked.velquin"), false));
    ASSERT_TRUE (outside.file ("Folder").createSymbolicLink (legacyUser.getChildFile ("Linked Folder"), false));
    ASSERT_TRUE (makeFifo (legacyUser.getChildFile ("Waiting.velquin")));
    writeFile (legacyUser.getChildFile ("Huge.velquin"), juce::String::repeatedString (" ", 256 * 1024 + 1));

    // A link already standing at the destination is not written through.
    writeFile (legacyUser.getChildFile ("Through.velquin"), presetXml ({}));
    userFolder.createDirectory();
    ASSERT_TRUE (outside.file ("not-yet-there.velquin").createSymbolicLink (userFolder.getChildFile ("Through.velquin"), false));

    construct();

    EXPECT_EQ (adoptedNames().joinIntoString ("|"), "Through.velquin"); // the link itself, untouched
    EXPECT_TRUE (userFolder.getChildFile ("Through.velquin").isSymbolicLink());
    EXPECT_FALSE (outside.file ("not-yet-there.velquin").exists());
}

TEST_F (PresetAdoption, ARunCopiesAtMostItsShareAndTheNextRunTheRest)
{
    const auto total = maxAdoptedPresetsPerRun + 5;

    for (int i = 0; i < total; ++i)
        writeFile (legacyUser.getChildFile ("Preset " + juce::String (i) + ".velquin"), "x");

    construct();
    EXPECT_EQ (adoptedNames().size(), maxAdoptedPresetsPerRun);

    construct();
    EXPECT_EQ (adoptedNames().size(), total);
}
