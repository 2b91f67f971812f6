// The preset bar: "<" and ">" through the catalogue, and loading a preset into the live slot.
#include "tests/ui/editor/EditorFlowTestSupport.h"

using namespace qel::test;

namespace
{
    class PresetBar : public EditorFlowFixture
    {
    protected:
        // Ids are copied from presetList in list order, the order that "<" and ">" step through.
        std::vector<juce::String> catalogueIds() const
        {
            std::vector<juce::String> ids;

            for (const auto& entry : editor->presetList)
                ids.push_back (entry.id);

            return ids;
        }

        void setLiveId (const juce::String& id)
        {
            // Both the editor's copy and the processor's path are set, so either side that is read
            // starts from the same id.
            editor->slotCopies.setSlotPresetIdCopy (live(), id);
            processor->setSlotPresetPath (live(), id);
        }

        juce::String next()
        {
            // buttonClicked is called directly, as a click would, then messages are pumped so the
            // load finishes before liveId is read.
            editor->buttonClicked (&editor->nextPresetButton);
            pumpMessages();
            return liveId();
        }

        juce::String previous()
        {
            editor->buttonClicked (&editor->prevPresetButton);
            pumpMessages();
            return liveId();
        }
    };
} // namespace

TEST_F (PresetBar, NextAndPreviousWalkTheCatalogueAndWrapAtBothEnds)
{
    const auto ids = catalogueIds();
    // At least three entries are needed to tell a step in the middle apart from a wrap at either
    // end.
    ASSERT_GE (ids.size(), 3u);
    const auto last = ids.size() - 1;

    // Starting at index 1, next gives 2 and three previous steps give 1, then 0, then the last;
    // next from the last wraps back to 0.
    setLiveId (ids[1]);
    EXPECT_EQ (next(), ids[2]);
    EXPECT_EQ (previous(), ids[1]);
    EXPECT_EQ (previous(), ids[0]);
    EXPECT_EQ (previous(), ids[last]);
    EXPECT_EQ (next(), ids[0]);

    // Both copies of the id follow, and the display shows the name part.
    EXPECT_EQ (processor->getSlotPresetPath (live()), ids[0]);
    // The display pads the name part of the id with one blank on each side.
    EXPECT_EQ (displayText(), " " + PresetCatalogue::displayNameForId (ids[0]) + " ");
}

TEST_F (PresetBar, FindsTheLiveIdIgnoringLetterCase)
{
    const auto ids = catalogueIds();
    // The upper-case id still finds entry 3, so next gives entry 4 in its catalogue spelling.
    setLiveId (ids[3].toUpperCase());
    EXPECT_EQ (next(), ids[4]);
}

TEST_F (PresetBar, AnIdOutsideTheCatalogueCountsAsItsFirstEntry)
{
    const auto ids = catalogueIds();

    // An id not in the list counts as index 0: next gives index 1 and previous wraps to the last
    // entry; an empty id behaves the same.
    setLiveId ("User/Nowhere");
    EXPECT_EQ (next(), ids[1]);

    setLiveId ("User/Nowhere");
    EXPECT_EQ (previous(), ids.back());

    setLiveId ({});
    EXPECT_EQ (next(), ids[1]);
}

TEST_F (PresetBar, ASingleEntryCatalogueLoadsThatEntryEitherWay)
{
    writePreset ("User/Only", { { "tubeMix", "40" } });
    // A list of one entry, marked as scanned; from an id outside it, both directions land on that
    // entry and load its tubeMix of 40.
    editor->presetList = { { "User/Only", "User/Only", false } };
    editor->presetListScanned = true;

    setLiveId ("Factory/Default");
    EXPECT_EQ (next(), "User/Only");
    setLiveId ("Factory/Default");
    EXPECT_EQ (previous(), "User/Only");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 40.0f);
}

TEST_F (PresetBar, NothingMovesWithoutACatalogue)
{
    setLiveId ("Factory/Default");
    const auto tube = valueOf (ParameterIds::tubeMix);

    // With an empty, scanned list, both buttons leave the id and the parameters as they were.
    editor->presetList.clear();
    editor->presetListScanned = true;
    EXPECT_EQ (next(), "Factory/Default");
    EXPECT_EQ (previous(), "Factory/Default");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), tube);
}

//==============================================================================
TEST_F (PresetBar, LoadingKeepsTheBypassAsItWas)
{
    writePreset ("User/Bypassed", { { "bypassOn", "1" }, { "tubeMix", "10" } });
    writePreset ("User/Active", { { "bypassOn", "0" }, { "tubeMix", "20" } });

    // For each bypass state, loading a preset that sets bypass on and one that sets it off both
    // leave bypass unchanged, while the live id still follows the load.
    for (const bool bypassed : { false, true })
    {
        setValue (ParameterIds::bypassOn, bypassed ? 1.0f : 0.0f);

        for (const char* id : { "User/Bypassed", "User/Active" })
        {
            editor->loadPreset (id);
            pumpMessages();
            EXPECT_EQ (editor->isParameterOn (ParameterIds::bypassOn), bypassed) << id;
            EXPECT_EQ (liveId(), id);
        }
    }
}

TEST_F (PresetBar, ALoadedPresetIsCleanAndALaterEditMarksItAgain)
{
    writePreset ("User/Warm", { { "tubeMix", "55" } });
    editByHand (ParameterIds::tubeMix, 12.0f);
    // The hand edit marks the slot, which the display shows as a trailing "* ".
    ASSERT_TRUE (displayText().endsWith ("* "));

    editor->loadPreset ("User/Warm");
    pumpMessages();

    // After the load the display shows only the name part without the star, and the slot is clean
    // with a baseline.
    EXPECT_EQ (displayText(), " Warm ");
    EXPECT_FALSE (processor->getSlots().isDirty (live()));
    EXPECT_TRUE (processor->getSlots().getSlotStatus (live()).hasBaseline);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 55.0f);

    // Changes inside the editor's window after the load do not mark the slot on the display...
    processor->clearDirtySuppression();
    setValue (ParameterIds::tubeMix, 30.0f);
    pumpMessages();
    EXPECT_EQ (displayText(), " Warm ");

    // ...a knob move after it does.
    editByHand (ParameterIds::tubeMix, 31.0f);
    EXPECT_EQ (displayText(), " Warm * ");
}

TEST_F (PresetBar, AMissingPresetFallsBackToFactoryDefaultThenDefault)
{
    const auto factoryDefault = presetsRoot().getChildFile ("Factory/Default.velquin");

    // With "User/Missing" absent the load falls back to "Factory/Default"; once that file is
    // deleted it falls back to "User/Default", whose live id reads "Default".
    editor->loadPreset ("User/Missing");
    EXPECT_EQ (liveId(), "Factory/Default");
    EXPECT_EQ (processor->getSlotPresetPath (live()), "Factory/Default");

    ASSERT_TRUE (factoryDefault.deleteFile());
    writePreset ("User/Default", { { "tubeMix", "77" } });
    editor->loadPreset ("User/Missing");
    EXPECT_EQ (liveId(), "Default");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 77.0f);

    // Nothing to load at all: only the id changes, to the catalogue's default.
    ASSERT_TRUE (presetsRoot().getChildFile ("User/Default.velquin").deleteFile());
    // The hand edit shows that a load with nothing to read keeps the values and the dirty mark and
    // opens no dialog.
    editByHand (ParameterIds::tubeMix, 66.0f);
    // Rescanning after the deletes lets findDefaultPresetId work on the files that are left.
    editor->scanPresets();
    editor->loadPreset ("User/Missing");
    EXPECT_EQ (liveId(), PresetCatalogue::findDefaultPresetId (editor->presetList));
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 66.0f);
    EXPECT_TRUE (processor->getSlots().isDirty (live()));
    EXPECT_EQ (openDialogHost(), nullptr);
}

TEST_F (PresetBar, AnEntryThatVanishedIsNotReplacedByAnotherPreset)
{
    // ">" and "<" walk what the catalogue lists; an entry gone from disk since the listing is
    // never stood in for by "Factory/Default".
    const auto gone = writePreset ("User/Gone", { { "tubeMix", "70" } });
    editor->scanPresets();
    const auto ids = catalogueIds();
    // "User/Gone" must sit above index 0, so that there is an entry before it to start from.
    const auto index = std::find (ids.begin(), ids.end(), "User/Gone") - ids.begin();
    ASSERT_GT (index, 0);

    setLiveId (ids[(size_t) index - 1]);
    editByHand (ParameterIds::tubeMix, 12.0f);
    ASSERT_TRUE (gone.deleteFile());

    // next stays on the previous entry, shows "Load Failed" and keeps the hand-edited 12.
    EXPECT_EQ (next(), ids[(size_t) index - 1]);
    EXPECT_EQ (confirmText().first, "Load Failed");
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tubeMix), 12.0f);
    EXPECT_TRUE (answerConfirm (true));

    // Read again, the catalogue no longer holds it, so the next ">" goes past it.
    const auto after = catalogueIds();
    EXPECT_EQ (std::find (after.begin(), after.end(), "User/Gone"), after.end());
}

TEST_F (PresetBar, ABrokenPresetKeepsThePreviousOneAndSaysSo)
{
    writePreset ("User/Good", { { "tubeMix", "25" } });
    // A file with the preset extension whose text is not a preset.
    writeFile (presetsRoot().getChildFile ("User/Broken.velquin"), "this is not a preset");
    editor->loadPreset ("User/Good");
    editByHand (ParameterIds::tapeMix, 40.0f);
    const auto before = displayText();
    ASSERT_EQ (before, " Good * ");

    editor->loadPreset ("User/Broken");
    pumpMessages();

    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Load Failed"), juce::String ("The preset could not be loaded.")));
    ASSERT_NE (openDialog<VelquinDialog::ConfirmContent>(), nullptr);
    // The failure dialog offers only OK: its cancel button is hidden.
    EXPECT_FALSE (openDialog<VelquinDialog::ConfirmContent>()->cancelButton.isVisible());
    EXPECT_EQ (liveId(), "User/Good");
    EXPECT_EQ (processor->getSlotPresetPath (live()), "User/Good");
    EXPECT_EQ (displayText(), before);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::tapeMix), 40.0f);
    // The live id, the stored path, the display, the edited tapeMix and the dirty mark all stay as
    // they were before the failed load.
    EXPECT_TRUE (processor->getSlots().isDirty (live()));

    EXPECT_TRUE (answerConfirm (true));
    EXPECT_EQ (openDialogHost(), nullptr);
}

TEST_F (PresetBar, LoadingFlashesTheDisplayBelowAnOpenDialog)
{
    // With a dialog already open, the load still flashes over the display's bounds, and the dialog
    // host stays the last child, so it is drawn above the flash.
    showConfirmDialog (editor.get(), "Title", "Message", "OK", {}, nullptr);
    auto* host = openDialogHost();
    ASSERT_NE (host, nullptr);

    editor->loadPreset ("Factory/Vox Presence");

    EXPECT_TRUE (editor->presetLoadFlash.isVisible());
    EXPECT_EQ (editor->presetLoadFlash.getBounds(), editor->presetDisplay.getBounds());
    EXPECT_EQ (editor->getChildren().getLast(), host);
    EXPECT_EQ (liveId(), "Factory/Vox Presence");
    answerConfirm (true);
}
