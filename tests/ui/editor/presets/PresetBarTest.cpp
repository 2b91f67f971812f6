// The preset bar, built without the window: "<" and ">" through the catalogue, the name it
// shows, and loading a preset into the live slot.
#include "tests/ui/editor/presets/PresetPartsTestSupport.h"

using namespace qel::test;

namespace
{
    // The bar under test comes from PresetPartsFixture. The helpers below wrap its clicks so each
    // test reads only the resulting live id.
    class PresetBarTest : public PresetPartsFixture
    {
    protected:
        /** The live slot takes an id through the compare slots, and the bar's copies take it. */
        void setLiveId (const juce::String& id)
        {
            // The processor's id is set first, and the bar's copy then adopts the slot status from
            // it. Without the second step, the bar would still step from its old copy.
            processor->setSlotPresetPath (live(), id);
            slotCopies.adoptSlotStatus (live());
        }

        juce::String next()
        {
            // The click must be claimed by the bar itself. Pumping messages runs any work it
            // posted before the live id is read.
            EXPECT_TRUE (bar.handleClick (bar.nextPresetButton));
            pumpMessages();
            return liveId();
        }

        juce::String previous()
        {
            EXPECT_TRUE (bar.handleClick (bar.prevPresetButton));
            pumpMessages();
            return liveId();
        }
    };

    /** The same bar over a catalogue it is given instead of one read from disk. */
    class PresetBarOverAGivenCatalogue : public PresetBarTest
    {
    protected:
        // The list is built before the bar because the bar takes it by reference. The bar shares
        // the fixture's slots, copies and dialogs, so its loads land in the same live slot.
        void useCatalogue (std::vector<PresetInfo> entries)
        {
            given = std::make_unique<PresetList> (processor->getPresets(), std::move (entries));
            givenBar = std::make_unique<PresetBar> (slots(), processor->getPresets(), slotCopies, *given, window.dialogs);
        }

        juce::String step (int by)
        {
            // This calls stepPreset directly, skipping the arrow buttons, with +1 for ">" and -1
            // for "<".
            givenBar->stepPreset (by);
            pumpMessages();
            return liveId();
        }

        std::unique_ptr<PresetList> given;
        std::unique_ptr<PresetBar> givenBar;
    };
} // namespace

// Starting at index 1, the walk goes 1→2→1→0. It then wraps to the last entry and back to 0, which
// is why at least three entries are required.
TEST_F (PresetBarTest, NextAndPreviousWalkTheCatalogueAndWrapAtBothEnds)
{
    const auto ids = catalogueIds();
    ASSERT_GE (ids.size(), 3u);
    const auto last = ids.size() - 1;

    setLiveId (ids[1]);
    EXPECT_EQ (next(), ids[2]);
    EXPECT_EQ (previous(), ids[1]);
    EXPECT_EQ (previous(), ids[0]);
    EXPECT_EQ (previous(), ids[last]);
    EXPECT_EQ (next(), ids[0]);

    // Both copies of the id follow, and the display shows the name part.
    EXPECT_EQ (processor->getSlotPresetPath (live()), ids[0]);
    // The display pads the name with one blank on each side.
    EXPECT_EQ (displayText(), " " + PresetCatalogue::displayNameForId (ids[0]) + " ");
}

// Uppercasing the live id still finds index 3, so ">" gives index 4.
TEST_F (PresetBarTest, FindsTheLiveIdIgnoringLetterCase)
{
    const auto ids = catalogueIds();
    setLiveId (ids[3].toUpperCase());
    EXPECT_EQ (next(), ids[4]);
}

// An unknown id and an empty id both count as index 0. That makes ">" land on index 1 and "<" wrap
// to the last entry.
TEST_F (PresetBarTest, AnIdOutsideTheCatalogueCountsAsItsFirstEntry)
{
    const auto ids = catalogueIds();

    setLiveId ("User/Nowhere");
    EXPECT_EQ (next(), ids[1]);

    setLiveId ("User/Nowhere");
    EXPECT_EQ (previous(), ids.back());

    setLiveId ({});
    EXPECT_EQ (next(), ids[1]);
}

// With one entry, stepping either way from an id it lacks lands on that entry. The preset's
// tubeMix of 40 is applied.
TEST_F (PresetBarOverAGivenCatalogue, ASingleEntryCatalogueLoadsThatEntryEitherWay)
{
    writePreset ("User/Only", { { "tubeMix", "40" } });
    useCatalogue ({ { "User/Only", "User/Only", false } });

    setLiveId ("Factory/Default");
    EXPECT_EQ (step (1), "User/Only");
    setLiveId ("Factory/Default");
    EXPECT_EQ (step (-1), "User/Only");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 40.0f);
}

// With an empty catalogue, stepping leaves both the live id and the parameter values untouched.
TEST_F (PresetBarOverAGivenCatalogue, NothingMovesWithoutACatalogue)
{
    setLiveId ("Factory/Default");
    const auto tube = valueOf (ParameterIds::tubeMix);

    useCatalogue ({});
    EXPECT_EQ (step (1), "Factory/Default");
    EXPECT_EQ (step (-1), "Factory/Default");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), tube);
}

//==============================================================================
TEST_F (PresetBarTest, LoadingKeepsTheBypassAsItWas)
{
    // The two presets store opposite bypass values. Each is loaded under both prior bypass states,
    // and the bypass must stay as set before each load while the id still changes.
    writePreset ("User/Bypassed", { { "bypassOn", "1" }, { "tubeMix", "10" } });
    writePreset ("User/Active", { { "bypassOn", "0" }, { "tubeMix", "20" } });

    for (const bool bypassed : { false, true })
    {
        setValue (ParameterIds::bypassOn, bypassed ? 1.0f : 0.0f);

        for (const char* id : { "User/Bypassed", "User/Active" })
        {
            bar.loadPreset (id);
            pumpMessages();
            EXPECT_EQ (parameter (ParameterIds::bypassOn).getValue() > 0.5f, bypassed) << id;
            EXPECT_EQ (liveId(), id);
        }
    }
}

// A hand edit marks the slot dirty, which shows as a trailing "* ". After the load, the display
// request and the panel button refresh are each counted exactly once. The slot is clean with a
// baseline, and the preset's value is applied.
TEST_F (PresetBarTest, ALoadedPresetIsCleanAndALaterEditMarksItAgain)
{
    writePreset ("User/Warm", { { "tubeMix", "55" } });
    editByHand (ParameterIds::tubeMix, 12.0f);
    ASSERT_TRUE (displayText().endsWith ("* "));

    bar.loadPreset ("User/Warm");
    pumpMessages();

    EXPECT_EQ (displayText(), " Warm ");
    EXPECT_EQ (displayRefreshRequests, 1);
    EXPECT_EQ (panelButtonRefreshes, 1);
    EXPECT_FALSE (processor->getSlots().isDirty (live()));
    EXPECT_TRUE (processor->getSlots().getSlotStatus (live()).hasBaseline);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 55.0f);

    // Changes inside the editor's window after the load do not mark the slot on the display...
    processor->clearDirtySuppression();
    reportChange (ParameterIds::tubeMix, 30.0f);
    EXPECT_EQ (displayText(), " Warm ");

    // ...a knob move after it does.
    editByHand (ParameterIds::tubeMix, 31.0f);
    EXPECT_EQ (displayText(), " Warm * ");
}

// The first fallback is Factory/Default, while that file exists. Once it is deleted, a file at
// User/Default is loaded, yet the live id becomes "Default".
TEST_F (PresetBarTest, AMissingPresetFallsBackToFactoryDefaultThenDefault)
{
    const auto factoryDefault = presetsRoot().getChildFile ("Factory/Default.velquin");

    bar.loadPreset ("User/Missing");
    EXPECT_EQ (liveId(), "Factory/Default");
    EXPECT_EQ (processor->getSlotPresetPath (live()), "Factory/Default");

    ASSERT_TRUE (factoryDefault.deleteFile());
    writePreset ("User/Default", { { "tubeMix", "77" } });
    bar.loadPreset ("User/Missing");
    EXPECT_EQ (liveId(), "Default");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 77.0f);

    // Nothing to load at all: only the id changes, to the catalogue's default.
    ASSERT_TRUE (presetsRoot().getChildFile ("User/Default.velquin").deleteFile());
    editByHand (ParameterIds::tubeMix, 66.0f);
    // Rescanning after the deletion lets findDefaultPresetId see the catalogue as it now is.
    presetList.scanPresets();
    const auto refreshes = panelButtonRefreshes;
    // With no file left to load, no parameters change: the hand edit of 66 survives and the slot
    // stays dirty. Only the id moves, both buttons refresh once, and no dialog opens.
    bar.loadPreset ("User/Missing");
    EXPECT_EQ (liveId(), PresetCatalogue::findDefaultPresetId (presetList.entries()));
    EXPECT_EQ (processor->getSlotPresetPath (live()), liveId());
    EXPECT_EQ (panelButtonRefreshes, refreshes + 1);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 66.0f);
    EXPECT_TRUE (processor->getSlots().isDirty (live()));
    EXPECT_EQ (openDialogHost(), nullptr);
}

TEST_F (PresetBarTest, AnEntryThatVanishedIsNotReplacedByAnotherPreset)
{
    // ">" and "<" walk what the catalogue lists; an entry gone from disk since the listing is
    // never stood in for by "Factory/Default".
    const auto gone = writePreset ("User/Gone", { { "tubeMix", "70" } });
    presetList.scanPresets();
    const auto ids = catalogueIds();
    const auto index = std::find (ids.begin(), ids.end(), "User/Gone") - ids.begin();
    // The entry must have a predecessor so that ">" from it reaches the deleted entry.
    ASSERT_GT (index, 0);

    setLiveId (ids[(size_t) index - 1]);
    editByHand (ParameterIds::tubeMix, 12.0f);
    ASSERT_TRUE (gone.deleteFile());

    // The failed step leaves the live id on the predecessor, shows "Load Failed", and keeps the
    // hand edit of 12.
    EXPECT_EQ (next(), ids[(size_t) index - 1]);
    EXPECT_EQ (confirmText().first, "Load Failed");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 12.0f);
    EXPECT_TRUE (answerConfirm (true));

    // Read again, the catalogue no longer holds it, so the next ">" goes past it.
    const auto after = catalogueIds();
    EXPECT_EQ (std::find (after.begin(), after.end(), "User/Gone"), after.end());
}

// Good is loaded and then tapeMix is edited, so the display reads " Good * " before the broken
// load.
TEST_F (PresetBarTest, ABrokenPresetKeepsThePreviousOneAndSaysSo)
{
    writePreset ("User/Good", { { "tubeMix", "25" } });
    writeFile (presetsRoot().getChildFile ("User/Broken.velquin"), "this is not a preset");
    bar.loadPreset ("User/Good");
    editByHand (ParameterIds::tapeMix, 40.0f);
    const auto before = displayText();
    ASSERT_EQ (before, " Good * ");

    bar.loadPreset ("User/Broken");
    pumpMessages();

    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Load Failed"), juce::String ("The preset could not be loaded.")));
    ASSERT_NE (openDialog<VelquinDialog::ConfirmContent>(), nullptr);
    // The failure notice offers only its confirm button; cancel is hidden.
    EXPECT_FALSE (openDialog<VelquinDialog::ConfirmContent>()->cancelButton.isVisible());
    EXPECT_EQ (liveId(), "User/Good");
    EXPECT_EQ (processor->getSlotPresetPath (live()), "User/Good");
    EXPECT_EQ (displayText(), before);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tapeMix), 40.0f);
    EXPECT_TRUE (processor->getSlots().isDirty (live()));

    EXPECT_TRUE (answerConfirm (true));
    EXPECT_EQ (openDialogHost(), nullptr);
}

// A confirm dialog is opened first, so the test can check that the load flash does not cover it.
TEST_F (PresetBarTest, LoadingFlashesTheDisplayBelowAnOpenDialog)
{
    showConfirmDialog (&window, "Title", "Message", "OK", {}, nullptr);
    auto* host = openDialogHost();
    ASSERT_NE (host, nullptr);

    bar.loadPreset ("Factory/Vox Presence");

    // The flash takes the display's bounds, while the dialog host stays the window's last and
    // topmost child.
    EXPECT_TRUE (bar.presetLoadFlash.isVisible());
    EXPECT_EQ (bar.presetLoadFlash.getBounds(), bar.presetDisplay.getBounds());
    EXPECT_EQ (window.getChildren().getLast(), host);
    EXPECT_EQ (liveId(), "Factory/Vox Presence");
    answerConfirm (true);
}

TEST_F (PresetBarTest, PresetDisplayShowsTheNamePartOfTheLiveId)
{
    struct Case
    {
        const char* id;
        bool dirty;
        const char* shown;
    };

    // Only the text after the last slash is shown, with " * " added when dirty. An id with a
    // leading or trailing slash is shown whole.
    const Case cases[] {
        { "Factory/Default", false, " Default " },
        { "User/My Preset", true, " My Preset * " },
        { "Default", false, " Default " },
        { "User/Deep/Nested Name", false, " Nested Name " },
        { "/Leading", false, " /Leading " },
        { "Trailing/", false, " Trailing/ " },
    };

    // The slot's status and baseline are kept so each case changes only the dirty flag, reusing
    // the same hasBaseline and baseline values.
    const auto kept = slots().getSlotStatus (0);
    const auto keptBaseline = slots().getSlotBaseline (0);
    // The baseline is copied into a fixed array of numTrackedParameters values, the form
    // restoreSlotFlags takes.
    std::array<float, CompareSlots::numTrackedParameters> baseline {};
    std::copy (keptBaseline.begin(), keptBaseline.end(), baseline.begin());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        slotCopies.setSlotPresetIdCopy (0, c.id);
        slots().restoreSlotFlags (0, c.dirty, kept.hasBaseline, baseline);
        slotCopies.adoptSlotFlags (0);
        bar.refreshPresetDisplay();
        EXPECT_EQ (displayText(), c.shown);
    }

    // An empty id shows the catalogue's default, which the editor's copy keeps afterwards.
    slots().restoreSlotFlags (0, false, kept.hasBaseline, baseline);
    slotCopies.adoptSlotFlags (0);
    slotCopies.setSlotPresetIdCopy (0, {});
    bar.refreshPresetDisplay();
    EXPECT_EQ (displayText(), " Default ");
    EXPECT_EQ (slotCopies.slotPresetIdCopy (0), "Factory/Default");
}

// Slot 1 is emptied of both its id and its baseline in the processor, and the bar's copies adopt
// that state.
TEST_F (PresetBarTest, SyncGivesASlotWithoutBaselineOneAndTheDefaultIdWhenItHasNone)
{
    // B has never been live: no baseline, and (after a state without ids) no preset id either.
    slots().setSlotPresetPath (1, {});
    slots().restoreSlotFlags (1, false, false, {});
    slotCopies.adoptSlotStatus (1);
    ASSERT_FALSE (slotCopies.slotHasBaselineCopy (1));

    // Syncing writes the default id into both the copy and the processor, and gives the slot a
    // baseline in both places.
    bar.syncSlotFromProcessor (1);
    EXPECT_EQ (slotCopies.slotPresetIdCopy (1), "Factory/Default");
    EXPECT_EQ (processor->getSlotPresetPath (1), "Factory/Default");
    EXPECT_TRUE (slots().getSlotStatus (1).hasBaseline);
    EXPECT_TRUE (slotCopies.slotHasBaselineCopy (1));

    // A slot number that names no slot changes nothing.
    const auto shown = displayText();
    bar.syncSlotFromProcessor (2);
    bar.syncSlotFromProcessor (-1);
    EXPECT_EQ (displayText(), shown);
}

// Clicks on the preset display go to the browser, so the bar refuses them. The live id stays the
// same and no browser box opens.
TEST_F (PresetBarTest, OnlyTheArrowsAreItsClicks)
{
    juce::TextButton stranger;
    const auto before = liveId();

    EXPECT_FALSE (bar.handleClick (bar.presetDisplay));
    EXPECT_FALSE (bar.handleClick (stranger));
    EXPECT_EQ (liveId(), before);
    EXPECT_EQ (browserBox(), nullptr);
}
