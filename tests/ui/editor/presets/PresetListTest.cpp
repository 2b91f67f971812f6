// The editor's catalogue: read once on first use, read again on demand, or given.
#include "tests/ui/editor/presets/PresetPartsTestSupport.h"

using namespace qel::test;

namespace
{
    // ShippedPresetsOnly is a base class, so its constructor clears the presets folder before the
    // processor member below is built. Each test therefore starts from a folder the processor
    // alone has filled.
    class PresetListTest : public ::testing::Test, private ShippedPresetsOnly
    {
    protected:
        using ShippedPresetsOnly::presetsRoot;

        // True when any catalogue entry's id matches exactly. juce::String equality is
        // case-sensitive, so "user/first" would not match "User/First".
        static bool lists (const PresetList& list, const juce::String& id)
        {
            return std::any_of (list.entries().begin(), list.entries().end(), [&id] (const PresetInfo& entry)
                                { return entry.id == id; });
        }

        std::unique_ptr<QelAudioProcessor> processor = std::make_unique<QelAudioProcessor>();
    };
} // namespace

TEST_F (PresetListTest, ReadsTheDiskOnFirstUseAndAgainOnlyWhenAsked)
{
    // Building a list reads nothing from disk. The entries stay empty until something asks for the
    // catalogue.
    PresetList list (processor->getPresets());
    EXPECT_TRUE (list.entries().empty());

    writeFile (presetsRoot().getChildFile ("User/First.velquin"), presetXml ({}));
    list.ensureScanned();
    EXPECT_TRUE (lists (list, "User/First"));
    EXPECT_TRUE (lists (list, "Factory/Default"));

    // A file written since stays out until the catalogue is read again.
    writeFile (presetsRoot().getChildFile ("User/Second.velquin"), presetXml ({}));
    // The list has been read once already, so this second call leaves it as it is.
    list.ensureScanned();
    EXPECT_FALSE (lists (list, "User/Second"));

    list.scanPresets();
    EXPECT_TRUE (lists (list, "User/Second"));
    // After a forced read, the list holds as many entries as a direct catalogue scan of the same
    // store.
    EXPECT_EQ (list.entries().size(), PresetCatalogue::scanPresets (&processor->getPresets()).size());
}

TEST_F (PresetListTest, AGivenCatalogueStandsUntilItIsReadAgain)
{
    PresetList list (processor->getPresets(), { { "User/Only", "User/Only", false } });
    list.ensureScanned();
    ASSERT_EQ (list.entries().size(), 1u);
    EXPECT_EQ (list.defaultPresetId(), "User/Only"); // the first entry, with no default listed

    // A forced read replaces the given single entry with the disk's catalogue, which lists a
    // default.
    list.scanPresets();
    EXPECT_EQ (list.defaultPresetId(), "Factory/Default");

    PresetList empty (processor->getPresets(), {});
    // With an empty given catalogue there is no first entry to fall back on, so the bare "Default"
    // id is returned.
    EXPECT_EQ (empty.defaultPresetId(), "Default");
    EXPECT_TRUE (empty.entries().empty());
}

TEST_F (PresetListTest, TheDefaultIdReadsTheCatalogueFirst)
{
    PresetList list (processor->getPresets());
    // Asking for the default on an unread list reads the catalogue first, which is why entries are
    // non-empty afterwards.
    EXPECT_EQ (list.defaultPresetId(), "Factory/Default");
    EXPECT_FALSE (list.entries().empty());
}
