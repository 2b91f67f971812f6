/*
 * Tests how a PresetManager turns a preset reference into a file. The cases cover spellings that
 * reach the same id, refused "." and ".." segments, the search order across the current root and
 * the older roots, and exact letter case. The fixture supplies the manager, its root and the
 * folders of the older roots. The helpers compare full path names, so a failed check prints
 * readable paths. The legacy-folder tests build their own PresetFolders and managers to check
 * which older product folders are found, in what order, and that a manager without a per-user base
 * resolves nothing.
 */
#include "tests/state/presets/PresetManagerFixture.h"

#include <gtest/gtest.h>

using namespace qel::test;

namespace
{
    class PresetResolve : public PresetManagerFixture
    {
    protected:
        // A refused reference yields juce::File(), whose full path name is empty, so refusals
        // compare as an empty string here.
        juce::String resolved (const juce::String& reference) const
        {
            return manager->resolvePresetFile (reference).getFullPathName();
        }

        static juce::String under (const juce::File& folder, const juce::String& relative)
        {
            // Joins with a literal "/" rather than getChildFile, so a relative part such as "~x"
            // stays below the folder instead of being read as a home folder.
            return folder.getFullPathName() + "/" + relative;
        }

        // A preset with no parameter entries; these tests only need the file to exist.
        static void touch (const juce::File& file) { writeFile (file, presetXml ({})); }
    };

    // One path per line, so a difference in order or content shows plainly in the assertion
    // message.
    juce::String joinedPaths (const juce::Array<juce::File>& files)
    {
        juce::StringArray list;

        for (const auto& file : files)
            list.add (file.getFullPathName());

        return list.joinIntoString ("\n");
    }
} // namespace

// The test expects surrounding blanks and control whitespace to be trimmed, backslashes to count
// as slashes, leading separators to be dropped and a ".velquin" ending in any letter case to be
// removed. For example, "\\Factory\\Default.velquin" becomes "Factory/Default". In the last entry
// the blank left before the removed extension is dropped as well.
TEST_F (PresetResolve, SpellingsOfAnIdReachTheSameFile)
{
    const auto expected = under (root, "Factory/Default.velquin");
    ASSERT_TRUE (juce::File (expected).existsAsFile());

    for (const char* reference : { "Factory/Default", "/Factory/Default", "//Factory/Default", "Factory/Default.velquin",
                                   "Factory/Default.VELQUIN", "Factory\\Default", "\\Factory\\Default.velquin",
                                   "  Factory/Default  ", "\tFactory/Default.velquin \n", "Factory/Default .velquin" })
        EXPECT_EQ (resolved (reference), expected) << reference;
}

TEST_F (PresetResolve, ReferencesWithADotOrParentPartAreRefusedAndOtherDotsAndColonsAreOrdinary)
{
    // A reference is refused whole if any of its segments is exactly "." or "..", whatever
    // surrounds it; empty and all-blank references are refused too.
    for (const char* reference : { "..", ".", "../Default", "..\\Default", "Factory/../User/x", "x/../y", "User/.",
                                   "./Default", "Factory/./Default", "/../../etc/passwd", "User/..", "", "   " })
        EXPECT_EQ (manager->resolvePresetFile (reference), juce::File()) << reference;

    // Dots inside a segment, colons and trailing dots are kept, and the extension is simply
    // appended. So "User/Take 2." maps to "User/Take 2..velquin" and "..." maps to "....velquin".
    const std::pair<const char*, const char*> ordinary[] {
        { "User/Mix..Final", "User/Mix..Final.velquin" },
        { "User/..x", "User/..x.velquin" },
        { "User/a:b", "User/a:b.velquin" },
        { "Factory/Default:1", "Factory/Default:1.velquin" },
        { "User/Take 2.", "User/Take 2..velquin" },
        { "...", "....velquin" },
        { "C:\\Presets\\Default", "C:/Presets/Default.velquin" }, // no drive letters on Linux
    };

    for (const auto& [reference, expected] : ordinary)
        EXPECT_EQ (resolved (reference), under (root, expected)) << reference;
}

// Each touch adds the bare name in a place that ranks higher than the ones before it. The order,
// from lowest to highest, is the common older root, the per-user older root's User folder, the
// root itself, then the root's User folder. "Factory/Default" exists throughout, yet a bare
// "Default" never resolves to it.
TEST_F (PresetResolve, ABareNameNeverReachesTheFactoryFolderAndPrefersTheUserFolder)
{
    // Nothing anywhere: the non-existing file directly below the root.
    EXPECT_EQ (resolved ("Default"), under (root, "Default.velquin"));
    EXPECT_FALSE (manager->resolvePresetFile ("Default").exists());

    touch (folders.legacyCommonRoot().getChildFile ("Default.velquin"));
    EXPECT_EQ (resolved ("Default"), under (folders.legacyCommonRoot(), "Default.velquin"));

    touch (folders.legacyUserRoot().getChildFile ("User/Default.velquin"));
    EXPECT_EQ (resolved ("Default"), under (folders.legacyUserRoot(), "User/Default.velquin"));

    touch (root.getChildFile ("Default.velquin"));
    EXPECT_EQ (resolved ("Default"), under (root, "Default.velquin"));

    touch (root.getChildFile ("User/Default.velquin"));
    EXPECT_EQ (resolved ("Default"), under (root, "User/Default.velquin"));
    // The extension is stripped whatever its case, but "default" matches no file on disk. The
    // lookup therefore falls back to the non-existing file below the root, keeping the lowercase
    // name.
    EXPECT_EQ (resolved ("default.VELQUIN"), under (root, "default.velquin")); // names are exact on disk
}

// For a full id, the current root ranks above the per-user older root, which ranks above the
// common older root. A Factory id that exists only in an older root still resolves there.
TEST_F (PresetResolve, IdsFoundUnderTheRootWinOverOlderRoots)
{
    touch (folders.legacyCommonRoot().getChildFile ("User/Shared.velquin"));
    EXPECT_EQ (resolved ("User/Shared"), under (folders.legacyCommonRoot(), "User/Shared.velquin"));

    touch (folders.legacyUserRoot().getChildFile ("User/Shared.velquin"));
    EXPECT_EQ (resolved ("User/Shared"), under (folders.legacyUserRoot(), "User/Shared.velquin"));

    touch (root.getChildFile ("User/Shared.velquin"));
    EXPECT_EQ (resolved ("User/Shared"), under (root, "User/Shared.velquin"));

    touch (folders.legacyUserRoot().getChildFile ("Factory/Old Factory.velquin"));
    EXPECT_EQ (resolved ("Factory/Old Factory"), under (folders.legacyUserRoot(), "Factory/Old Factory.velquin"));

    // Missing everywhere: the non-existing file below the root.
    EXPECT_EQ (resolved ("User/Nowhere"), under (root, "User/Nowhere.velquin"));
    // A missing id keeps all its segments below the root; the intermediate folders need not exist.
    EXPECT_EQ (resolved ("Some/Deep/Nowhere"), under (root, "Some/Deep/Nowhere.velquin"));
}

TEST_F (PresetResolve, TildeIsAnOrdinaryCharacter)
{
    EXPECT_EQ (resolved ("~x"), under (root, "~x.velquin"));
    EXPECT_EQ (resolved ("~"), under (root, "~.velquin"));
    EXPECT_EQ (resolved ("~root"), under (root, "~root.velquin"));
    EXPECT_EQ (resolved ("User/~x"), under (root, "User/~x.velquin"));
    // The leading slash is dropped as for any other reference; the "~" in the first segment stays
    // literal.
    EXPECT_EQ (resolved ("/~x/y"), under (root, "~x/y.velquin"));

    // Once a matching file exists in the root's User folder, the bare "~x" prefers it, as any
    // other bare name would.
    touch (root.getChildFile ("User/~x.velquin"));
    EXPECT_EQ (resolved ("~x"), under (root, "User/~x.velquin"));
}

TEST_F (PresetResolve, NamesDifferingInLetterCaseAreDifferentFiles)
{
    touch (root.getChildFile ("User/Mixed Case.velquin"));
    // This file exists, but its extension is not spelled exactly ".velquin", so the lookup below
    // never sees it.
    touch (root.getChildFile ("User/Loud.VELQUIN"));

    EXPECT_EQ (resolved ("User/Mixed Case"), under (root, "User/Mixed Case.velquin"));
    EXPECT_FALSE (manager->resolvePresetFile ("User/mixed case").exists());
    EXPECT_FALSE (manager->resolvePresetFile ("user/Mixed Case").exists());
    EXPECT_FALSE (manager->resolvePresetFile ("factory/default").exists());

    // Listings take only names ending exactly in ".velquin", and so does the lookup.
    EXPECT_FALSE (manager->resolvePresetFile ("User/Loud").exists());
    EXPECT_FALSE (manager->resolvePresetFile ("User/Loud.VELQUIN").exists());
}

TEST (PresetLegacyFolders, OlderRootsAreListedInSearchOrder)
{
    PresetFolders folders;
    ParameterHost host;

    // Creates both the "QEL" and the "Velquin QEL" preset folders under the per-user base and
    // under the common base.
    for (const auto& base : { folders.userBase, folders.commonBase })
        for (const char* product : { "QEL", "Velquin QEL" })
            base.getChildFile ("Velquin").getChildFile (product).getChildFile ("Presets").createDirectory();

    // Builds the expected paths in exactly the order given, so the comparison checks order as well
    // as content.
    const auto expected = [] (std::initializer_list<std::pair<juce::File, const char*>> roots)
    {
        juce::Array<juce::File> files;

        for (const auto& [base, product] : roots)
            files.add (base.getChildFile ("Velquin").getChildFile (product).getChildFile ("Presets"));

        return joinedPaths (files);
    };

    // Where names ignore case "QEL" is the folder of "Qel" itself, so it is never taken for "Qel".
    EXPECT_EQ (joinedPaths (folders.makeManager (host)->findLegacyPresetFolders()),
               expected ({ { folders.userBase, "Velquin QEL" }, { folders.commonBase, "Velquin QEL" } }));

    // For another product name "QEL" is no longer skipped, so all four folders are listed. The
    // per-user base comes before the common base, and within each base "QEL" comes before "Velquin
    // QEL".
    EXPECT_EQ (joinedPaths (folders.makeManager (host, "Other")->findLegacyPresetFolders()),
               expected ({ { folders.userBase, "QEL" }, { folders.userBase, "Velquin QEL" }, { folders.commonBase, "QEL" }, { folders.commonBase, "Velquin QEL" } }));

    // Only folders that exist are reported; removing one drops it from the list and leaves the
    // rest in order.
    folders.commonBase.getChildFile ("Velquin/Velquin QEL").deleteRecursively();
    EXPECT_EQ (joinedPaths (folders.makeManager (host)->findLegacyPresetFolders()),
               expected ({ { folders.userBase, "Velquin QEL" } }));
}

TEST (PresetLegacyFolders, WithoutAPerUserBaseNothingIsCreatedOrResolved)
{
    ParameterHost host;
    // Both bases are empty files: the root stays empty, and every reference, bare or full,
    // resolves to juce::File().
    PresetManager manager (host.liveTree, "Qel", juce::File(), juce::File());

    EXPECT_EQ (manager.presetsRoot, juce::File());
    EXPECT_EQ (manager.resolvePresetFile ("Factory/Default"), juce::File());
    EXPECT_EQ (manager.resolvePresetFile ("Default"), juce::File());
    EXPECT_TRUE (manager.findLegacyPresetFolders().isEmpty());
}
