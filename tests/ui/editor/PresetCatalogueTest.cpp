/*
 * Checks how PresetCatalogue turns a PresetManager's folders into a sorted list of PresetInfo
 * entries, and how it reads, groups and orders preset ids. The scan tests run against a real
 * manager over temporary folders. Files are written below the main root and both legacy roots, and
 * the ids that come back are compared with what the manager itself resolves. The remaining tests
 * build catalogues in memory and call the pure helpers directly: the factory and split rules for
 * ids, the default-preset choice, the category tree, the browser view and the comparators behind
 * every sort.
 */
#include "ui/editor/PresetCatalogue.h"

#include "tests/state/presets/PresetManagerFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace qel::test;
using namespace PresetCatalogue;

namespace
{
    // Keeps the catalogue's order, so tests can compare whole orderings with plain vector
    // equality.
    std::vector<juce::String> idsOf (const std::vector<PresetInfo>& list)
    {
        std::vector<juce::String> ids;

        for (const auto& entry : list)
            ids.push_back (entry.id);

        return ids;
    }

    // Builds entries the way a scan reports them: name equal to id, and the factory flag taken
    // from isFactoryPresetId. The first scan test asserts this same shape for real entries.
    std::vector<PresetInfo> catalogueOf (std::initializer_list<const char*> ids)
    {
        std::vector<PresetInfo> list;

        for (const auto* id : ids)
            list.push_back ({ id, id, isFactoryPresetId (id) });

        return list;
    }

    // Returns -1 when the id is absent, so EXPECT_GE (..., 0) reads as "is listed".
    std::ptrdiff_t indexOf (const std::vector<juce::String>& ids, const juce::String& id)
    {
        const auto found = std::find (ids.begin(), ids.end(), id);
        return found == ids.end() ? -1 : std::distance (ids.begin(), found);
    }

    /** A real PresetManager over temporary folders: the factory presets are installed as the
        plug-in installs them, and files can be added below every root it reads. */
    class PresetCatalogueScan : public PresetManagerFixture
    {
    protected:
        // The content is a minimal preset with one parameter; the catalogue looks only at the
        // file's path and extension.
        static void touch (const juce::File& file) { writeFile (file, presetXml ({ { "toneTilt", "10" } })); }

        std::vector<juce::String> scannedIds() const { return idsOf (scanPresets (manager.get())); }
    };
} // namespace

//==============================================================================
TEST_F (PresetCatalogueScan, ListsFactoryUserNestedAndLegacyPresetsUnderTheirIds)
{
    // One file each in the main root's User folder, a nested User subfolder, the bare main root,
    // the legacy user root and the legacy common root.
    touch (root.getChildFile ("User/Mine.velquin"));
    touch (root.getChildFile ("User/Live/Drums/Kick.velquin"));
    touch (root.getChildFile ("Default.velquin"));
    touch (folders.legacyUserRoot().getChildFile ("Factory/Old Warm.velquin"));
    touch (folders.legacyCommonRoot().getChildFile ("Studio/Desk.velquin"));

    const auto list = scanPresets (manager.get());
    const auto ids = idsOf (list);

    for (const char* expected : { "Factory/Default", "Factory/Vox Presence", "User/Mine", "User/Live/Drums/Kick",
                                  "Default", "Factory/Old Warm", "Studio/Desk" })
        EXPECT_GE (indexOf (ids, expected), 0) << expected;

    // Every one of these files is listed and none shadows a shipped preset, so the count is
    // exactly the sum.
    EXPECT_EQ (ids.size(), 19u + 5u); // the nineteen shipped presets and the five added here

    for (const auto& entry : list)
    {
        // Scanned entries carry the id as their name; turning it into a display name happens
        // later, in the tree and view builders.
        EXPECT_EQ (entry.name, entry.id);
        EXPECT_EQ (entry.isFactory, isFactoryPresetId (entry.id)) << entry.id;
        // Whatever the catalogue lists, the manager can find again.
        EXPECT_TRUE (manager->resolvePresetFile (entry.id).existsAsFile()) << entry.id;
    }

    // A bare id with no folder is not factory, while any folder other than User counts as factory,
    // even one read from a legacy root.
    EXPECT_FALSE (list[(size_t) indexOf (ids, "Default")].isFactory);
    EXPECT_TRUE (list[(size_t) indexOf (ids, "Studio/Desk")].isFactory);
}

// The extension must match byte for byte at the very end, so other letter cases, a trailing suffix
// and no extension are all skipped. A directory named with the extension is skipped as well.
TEST_F (PresetCatalogueScan, TakesOnlyFilesEndingExactlyInTheExtension)
{
    touch (root.getChildFile ("User/Upper.VELQUIN"));
    touch (root.getChildFile ("User/Mixed.Velquin"));
    touch (root.getChildFile ("User/Backup.velquin.bak"));
    touch (root.getChildFile ("User/Plain"));
    touch (root.getChildFile ("User/Kept.velquin"));
    root.getChildFile ("User/Folder.velquin").createDirectory();

    const auto ids = scannedIds();

    EXPECT_GE (indexOf (ids, "User/Kept"), 0);

    // Upper and Mixed are matched ignoring case so that a listing under any spelling of the name
    // fails the test.
    for (const auto& id : ids)
        EXPECT_FALSE (id.containsIgnoreCase ("Upper") || id.containsIgnoreCase ("Mixed") || id.contains ("Backup") || id.contains ("Plain") || id.contains ("Folder"))
            << id;
}

TEST_F (PresetCatalogueScan, ListsOnlyFilesWhoseIdsResolveBackToThem)
{
    // The file written and the id it should be listed under. An empty id means the scan must not
    // list it, because that id would resolve elsewhere or fail to resolve.
    struct Case
    {
        juce::File file;
        const char* id; // empty: not listed
    };

    const Case cases[] {
        { root.getChildFile ("User/Mix..Final.velquin"), "User/Mix..Final" },
        { root.getChildFile ("User/a:b.velquin"), "User/a:b" },
        { root.getChildFile ("User/Take 2..velquin"), "User/Take 2." },
        { root.getChildFile ("User/~x.velquin"), "User/~x" },
        { root.getChildFile ("User/...velquin"), "" },            // its id "User/.." is a parent step
        { root.getChildFile ("User/..velquin"), "" },             // "User/."
        { root.getChildFile (".velquin"), "" },                   // an empty id
        { root.getChildFile ("User/Trailing .velquin"), "" },     // the reference is trimmed
        { root.getChildFile ("User/Twice.velquin.velquin"), "" }, // the reference loses one extension
        { root.getChildFile ("User/back\\slash.velquin"), "" },   // a backslash separates parts
        { root.getChildFile ("User/Shadowed.velquin"), "User/Shadowed" },
        { folders.legacyCommonRoot().getChildFile ("Shadowed.velquin"), "" }, // "Shadowed" finds the user's own
    };

    for (const auto& c : cases)
        touch (c.file);

    const auto ids = scannedIds();

    for (const auto& c : cases)
    {
        // A non-empty id is expected to round-trip, so resolving it must return exactly this file.
        if (*c.id != 0)
        {
            EXPECT_EQ (manager->resolvePresetFile (c.id), c.file) << c.id;
        }
    }

    // Every listed id must resolve to an existing file. If that file is one of the cases, the id
    // must equal the expected one, so a case marked "not listed" fails here by comparing against
    // "".
    for (const auto& id : ids)
    {
        const auto file = manager->resolvePresetFile (id);
        EXPECT_TRUE (file.existsAsFile()) << id;

        const auto listedCase = std::find_if (std::begin (cases), std::end (cases), [&file] (const Case& c)
                                              { return c.file == file; });

        if (listedCase != std::end (cases))
        {
            EXPECT_EQ (id, juce::String (listedCase->id)) << listedCase->file.getFullPathName();
        }
    }

    // Five cases are listable: Mix..Final, a:b, Take 2., ~x and the user's own Shadowed.
    EXPECT_EQ (ids.size(), 19u + 5u); // the shipped presets and the five listable cases
}

TEST_F (PresetCatalogueScan, KeepsAnIdOnceWithTheMainRootWinningButKeepsIdsThatDifferInLetterCase)
{
    // The same id is written under all three roots. A legacy Factory/Default repeats a shipped id,
    // and "shared" differs from "Shared" only in letter case.
    touch (root.getChildFile ("User/Shared.velquin"));
    touch (folders.legacyUserRoot().getChildFile ("User/Shared.velquin"));
    touch (folders.legacyCommonRoot().getChildFile ("User/Shared.velquin"));
    touch (folders.legacyCommonRoot().getChildFile ("Factory/Default.velquin"));
    touch (folders.legacyCommonRoot().getChildFile ("User/shared.velquin"));

    const auto ids = scannedIds();

    // Each id appears once; the resolve check in the first scan test ties it to the root the
    // manager reads first.
    EXPECT_EQ (std::count (ids.begin(), ids.end(), juce::String ("User/Shared")), 1);
    EXPECT_EQ (std::count (ids.begin(), ids.end(), juce::String ("Factory/Default")), 1);
    EXPECT_EQ (std::count (ids.begin(), ids.end(), juce::String ("User/shared")), 1);

    // Equal in the natural order, so the exact ids decide: upper case first.
    EXPECT_EQ (indexOf (ids, "User/shared"), indexOf (ids, "User/Shared") + 1);
}

// Natural order reads digit runs as numbers, so 2 < 3 < 10, and ignores letter case, so "alpha" <
// "Beta". Category comes first in the id, so every Factory entry precedes every User entry.
TEST_F (PresetCatalogueScan, OrdersIdsNaturallyIgnoringCaseAcrossFolders)
{
    for (const char* name : { "Preset 10", "Preset 2", "preset 3", "alpha", "Beta" })
        touch (root.getChildFile (juce::String ("User/") + name + ".velquin"));

    const auto ids = scannedIds();

    EXPECT_LT (indexOf (ids, "User/Preset 2"), indexOf (ids, "User/preset 3"));
    EXPECT_LT (indexOf (ids, "User/preset 3"), indexOf (ids, "User/Preset 10"));
    EXPECT_LT (indexOf (ids, "User/alpha"), indexOf (ids, "User/Beta"));
    EXPECT_LT (indexOf (ids, "Factory/Vox Tube Saturation"), indexOf (ids, "User/alpha"));
    // Beyond the spot checks, the whole scan must already be in comparePresetIds order.
    EXPECT_TRUE (std::is_sorted (ids.begin(), ids.end(), [] (const juce::String& a, const juce::String& b)
                                 { return comparePresetIds ({ a, a, false }, { b, b, false }); }));
}

TEST_F (PresetCatalogueScan, WithoutAPresetsRootTheLegacyFoldersStillCount)
{
    touch (folders.legacyCommonRoot().getChildFile ("User/Old.velquin"));

    // An empty File is passed as the presets root, which getPresetsRootFolder then reports back.
    // The legacy common root is still scanned.
    PresetManager rootless (host.liveTree, "Qel", juce::File(), folders.commonBase);

    EXPECT_EQ (getPresetsRootFolder (&rootless), juce::File());
    EXPECT_EQ (idsOf (scanPresets (&rootless)), std::vector<juce::String> { "User/Old" });
    EXPECT_EQ (rootless.resolvePresetFile ("User/Old"), folders.legacyCommonRoot().getChildFile ("User/Old.velquin"));
    // A null manager yields an empty list and an empty root rather than failing.
    EXPECT_TRUE (scanPresets (nullptr).empty());
    EXPECT_EQ (getPresetsRootFolder (nullptr), juce::File());
    EXPECT_EQ (getPresetsRootFolder (manager.get()), root);
}

// Tests listPresetFiles on its own: ids are paths relative to the base with one trailing extension
// removed. At this level no id is filtered out.
TEST (PresetCatalogueFiles, IdsAreRelativeToTheBaseWithoutTheExtension)
{
    TemporaryFolder temporary;
    const auto base = temporary.file ("base");
    writeFile (base.getChildFile ("a/b/c.velquin"), "x");
    writeFile (base.getChildFile (".velquin"), "x");
    writeFile (base.getChildFile ("x.velquin.velquin"), "x");

    // The pre-filled entry shows the function appends; a missing folder and an empty File add
    // nothing.
    std::vector<juce::String> ids { "earlier" };
    listPresetFiles (base.getChildFile ("a"), base, ids);
    listPresetFiles (base.getChildFile ("missing"), base, ids);
    listPresetFiles (juce::File(), base, ids);
    EXPECT_EQ (ids, (std::vector<juce::String> { "earlier", "a/b/c" }));

    ids.clear();
    listPresetFiles (base, base, ids);
    std::sort (ids.begin(), ids.end());
    // ".velquin" yields an empty id and "x.velquin.velquin" yields "x.velquin"; the scan drops
    // such ids later, in the round-trip test above.
    EXPECT_EQ (ids, (std::vector<juce::String> { "", "a/b/c", "x.velquin" }));
}

//==============================================================================
TEST (PresetCatalogueIds, FactoryPresetsAreCategorisedIdsOutsideUser)
{
    // An id is factory when it has a first folder other than User, matched ignoring case. Either
    // slash separates the parts, and an empty first folder ("/Default") still counts. "Users" is a
    // different folder, while a bare id or empty id is never factory.
    const std::vector<std::pair<const char*, bool>> cases {
        { "Factory/Default", true },
        { "Factory\\Default", true },
        { "Studio/Desk", true },
        { "factory/x/y", true },
        { "User/Mine", false },
        { "user/Mine", false },
        { "USER\\Mine", false },
        { "Default", false },
        { "", false },
        { "Users/Mine", true },
        { "User", false },
        { "/Default", true },
    };

    for (const auto& [id, factory] : cases)
        EXPECT_EQ (isFactoryPresetId (id), factory) << id;
}

// A split needs a non-empty first folder and a non-empty last component; the folders in between
// are dropped. For example, "User/Live/Drums/Kick" gives "User" and "Kick".
TEST (PresetCatalogueIds, SplitTakesTheFirstFolderAndTheLastComponent)
{
    struct Case
    {
        const char* id;
        bool ok;
        const char* category;
        const char* name;
    };

    const Case cases[] {
        { "Factory/Default", true, "Factory", "Default" },
        { "User/Live/Drums/Kick", true, "User", "Kick" },
        { "Default", false, "", "" },
        { "Factory/", false, "", "" },
        { "/Default", false, "", "" },
        { "User/Live/", false, "", "" },
        { "", false, "", "" },
        { "a/b", true, "a", "b" },
    };

    for (const auto& c : cases)
    {
        // The sentinel proves the outputs are left untouched when the split fails.
        // displayNameForId then falls back to the whole id.
        juce::String category ("unchanged"), name ("unchanged");
        EXPECT_EQ (splitPresetId (c.id, category, name), c.ok) << c.id;
        EXPECT_EQ (category, c.ok ? c.category : "unchanged") << c.id;
        EXPECT_EQ (name, c.ok ? c.name : "unchanged") << c.id;
        EXPECT_EQ (displayNameForId (c.id), c.ok ? juce::String (c.name) : juce::String (c.id)) << c.id;
    }
}

// The precedence is Factory/Default, then a bare Default, both matched ignoring case, then the
// first entry as given. An empty catalogue, or one whose first id is empty, gives the literal
// "Default".
TEST (PresetCatalogueIds, DefaultIdPrefersFactoryDefaultThenDefaultThenTheFirstEntry)
{
    EXPECT_EQ (findDefaultPresetId (catalogueOf ({ "Default", "User/A", "factory/default" })), "factory/default");
    EXPECT_EQ (findDefaultPresetId (catalogueOf ({ "User/A", "DEFAULT" })), "DEFAULT");
    EXPECT_EQ (findDefaultPresetId (catalogueOf ({ "User/B", "User/A" })), "User/B");
    EXPECT_EQ (findDefaultPresetId ({}), "Default");
    EXPECT_EQ (findDefaultPresetId (catalogueOf ({ "" })), "Default");
}

//==============================================================================
TEST (PresetCatalogueTree, GroupsByCategoryWithFactoryDefaultLeadingOnlyTheFactoryFolder)
{
    // Bare ids go to uncategorised and every other id goes under its first folder. Factory's
    // Default is pulled to the front, while User's Default sorts normally. Natural order puts
    // "bass 9" before "Bass 10", and "User/Live/Drums" lands in User as "Drums".
    const auto tree = buildPresetTree (catalogueOf ({ "Factory/Default", "Factory/Acoustic", "Factory/Bass 10", "Factory/bass 9",
                                                      "User/Default", "User/Acoustic", "User/Live/Drums", "Default", "Loose" }));

    ASSERT_EQ (tree.categories.size(), 2u);

    const auto namesOf = [] (const std::vector<PresetInfo>& presets)
    {
        std::vector<juce::String> names;
        for (const auto& preset : presets)
            names.push_back (preset.name);
        return names;
    };

    EXPECT_EQ (namesOf (tree.categories.at ("Factory")), (std::vector<juce::String> { "Default", "Acoustic", "bass 9", "Bass 10" }));
    EXPECT_EQ (namesOf (tree.categories.at ("User")), (std::vector<juce::String> { "Acoustic", "Default", "Drums" }));
    EXPECT_EQ (tree.categories.at ("User")[2].id, "User/Live/Drums");
    EXPECT_EQ (idsOf (tree.uncategorised), (std::vector<juce::String> { "Default", "Loose" }));
    EXPECT_EQ (namesOf (tree.uncategorised), (std::vector<juce::String> { "Default", "Loose" }));
}

TEST (PresetCatalogueTree, AnEmptyCatalogueStillOffersDefault)
{
    // An empty catalogue still yields one entry, a factory "Default", so the menu is never empty.
    const auto tree = buildPresetTree ({});
    EXPECT_TRUE (tree.categories.empty());
    ASSERT_EQ (tree.uncategorised.size(), 1u);
    EXPECT_EQ (tree.uncategorised[0].id, "Default");
    EXPECT_EQ (tree.uncategorised[0].name, "Default");
    EXPECT_TRUE (tree.uncategorised[0].isFactory);

    const auto view = buildBrowserView ({});
    EXPECT_TRUE (view.folders.empty());
    ASSERT_EQ (view.uncategorised.size(), 1u);
    EXPECT_EQ (view.uncategorised[0].id, "Default");
}

TEST (PresetCatalogueBrowser, PutsFactoryFirstThenFoldersInNaturalOrder)
{
    // Factory leads however its folder is spelled. The rest follow natural case-insensitive order,
    // so "Folder 9" comes before "Folder 10" and "bass" before "Folder".
    const auto view = buildBrowserView (catalogueOf ({ "bass/One", "Factory/Default", "Acoustic/Two", "Folder 10/x", "Folder 9/x" }));

    std::vector<juce::String> folders;
    for (const auto& folder : view.folders)
        folders.push_back (folder.first);

    EXPECT_EQ (folders, (std::vector<juce::String> { "Factory", "Acoustic", "bass", "Folder 9", "Folder 10" }));

    const auto lowerFactory = buildBrowserView (catalogueOf ({ "bass/One", "factory/Default", "Acoustic/Two" }));
    EXPECT_EQ (lowerFactory.folders.front().first, "factory");
}

TEST (PresetCatalogueBrowser, HidesLoosePresetsThatRepeatAFactoryPresetName)
{
    // Loose presets named like a factory preset, ignoring case, are dropped: "Default" and "vox
    // presence". The rest are ordered ignoring case: apple, Mine, Zed.
    const auto view = buildBrowserView (catalogueOf ({ "Factory/Default", "Factory/Vox Presence", "Default", "vox presence",
                                                       "Zed", "apple", "Mine" }));

    EXPECT_EQ (idsOf (view.uncategorised), (std::vector<juce::String> { "apple", "Mine", "Zed" }));

    // The filter needs the folder spelled "Factory" exactly; the folder order does not.
    const auto lower = buildBrowserView (catalogueOf ({ "factory/Default", "Default" }));
    EXPECT_EQ (idsOf (lower.uncategorised), (std::vector<juce::String> { "Default" }));
}

//==============================================================================
TEST (PresetCatalogueOrder, EqualLookingEntriesEndInOneOrderWhateverTheyStartIn)
{
    // These entries differ only by letter case, spacing or leading zeros, so the comparator must
    // break every tie for a sort to give one order from any start.
    auto list = catalogueOf ({ "User/Pad", "User/pad", "User/PAD", "User/Pad  2", "User/Pad 2", "User/pad 02", "User/Pad 1" });
    auto first = list;
    std::sort (first.begin(), first.end(), comparePresetIds);

    // A fixed seed makes the 50 shuffles the same on every run.
    std::mt19937 shuffle (1234);

    for (int round = 0; round < 50; ++round)
    {
        std::shuffle (list.begin(), list.end(), shuffle);
        auto sorted = list;
        std::sort (sorted.begin(), sorted.end(), comparePresetIds);
        ASSERT_EQ (idsOf (sorted), idsOf (first));

        auto byName = list;
        std::sort (byName.begin(), byName.end(), comparePresetNames (false));
        auto byLowerId = list;
        std::sort (byLowerId.begin(), byLowerId.end(), compareLowerCaseIds);
        // Sorting by name with factory-first off must match sorting by lower-cased id.
        ASSERT_EQ (idsOf (byName), idsOf (byLowerId));
    }

    // Ties fall back to the exact id. "PAD" precedes "Pad" and "pad" because 'A' (65) sorts before
    // 'a' (97).
    EXPECT_EQ (idsOf (first).front(), "User/PAD");
}

TEST (PresetCatalogueOrder, EveryComparatorIsAStrictWeakOrderOverAwkwardNames)
{
    // Names a user could give files: digit runs with and without leading zeros, letter case,
    // spaces, punctuation, an empty name.
    juce::StringArray names { "", "a", "A", "a ", " a", "a  b", "a b", "ab", "a-b", "a_b", "a1", "a01", "a001", "a10",
                              "a9", "a 9", "a 10", "a0", "0", "00", "01", "1", "10", "9", "z", "Z", "_", "-", "1a",
                              "01a", "a1b", "a01b", "E", "Factory/Default", "factory/default", "Factory/default 2" };
    names.add (juce::String::fromUTF8 ("\xc3\xa9")); // e with an acute accent, spelled as UTF-8

    std::vector<PresetInfo> entries;
    for (const auto& name : names)
        entries.push_back ({ name, name, false });

    // Checks irreflexivity and asymmetry for every pair, and transitivity of both "less" and
    // "equivalent" for every triple. That is 37 names, so 37³ = 50653 triples per comparator.
    const auto check = [&entries] (auto less, const char* label)
    {
        for (const auto& a : entries)
        {
            ASSERT_FALSE (less (a, a)) << label << " '" << a.id << "'";

            for (const auto& b : entries)
            {
                ASSERT_FALSE (less (a, b) && less (b, a)) << label << " '" << a.id << "' '" << b.id << "'";

                for (const auto& c : entries)
                {
                    if (less (a, b) && less (b, c))
                    {
                        ASSERT_TRUE (less (a, c)) << label << " '" << a.id << "' '" << b.id << "' '" << c.id << "'";
                    }

                    const auto equivalent = [&] (const PresetInfo& x, const PresetInfo& y)
                    { return ! less (x, y) && ! less (y, x); };
                    if (equivalent (a, b) && equivalent (b, c))
                    {
                        ASSERT_TRUE (equivalent (a, c)) << label;
                    }
                }
            }
        }
    };

    check (comparePresetIds, "ids");
    check (compareLowerCaseIds, "lower-case ids");
    check (comparePresetNames (true), "names, factory first");
    check (comparePresetNames (false), "names");
    // compareFolderNames takes plain strings, so it is wrapped to fit the PresetInfo signature the
    // checker calls.
    check ([] (const PresetInfo& a, const PresetInfo& b)
           { return compareFolderNames (a.id, b.id); },
           "folders");
}
