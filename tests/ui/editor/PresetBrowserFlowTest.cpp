// The preset browser the preset name opens: rows, geometry, choosing, the reopen block and the
// hover lock on the bar buttons.
#include "tests/ui/editor/EditorFlowTestSupport.h"

using namespace qel::test;

namespace
{
    class PresetBrowserFlow : public EditorFlowFixture
    {
    protected:
        void clickDisplay()
        {
            editor->buttonClicked (&editor->presetDisplay);
            pumpMessages();
        }

        std::vector<PresetListEntry> rows()
        {
            return editor->buildPresetBrowserRows();
        }

        static const PresetListEntry* rowWithId (const std::vector<PresetListEntry>& list, const juce::String& id)
        {
            for (const auto& row : list)
                if (row.kind == PresetListEntry::preset && row.id == id)
                    return &row;

            return nullptr;
        }
    };
} // namespace

TEST_F (PresetBrowserFlow, OpensUnderThePresetBarSpanningItsButtons)
{
    clickDisplay();
    auto* box = browserBox();
    ASSERT_NE (box, nullptr);

    const auto x = editor->prevPresetButton.getX();
    const auto width = editor->nextPresetButton.getRight() - x;
    EXPECT_EQ (box->getParentComponent(), editor.get());
    EXPECT_EQ (box->getPosition(), juce::Point<int> (x, editor->presetDisplay.getBottom() + 6));
    EXPECT_EQ (box->getWidth(), width);
    EXPECT_EQ (box->getHeight(), 288); // the factory folder alone has more than ten rows
    EXPECT_EQ (browserContent()->getBounds(), juce::Rectangle<int> (0, 0, width, 288));
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_EQ (browserContent()->getPosition(), juce::Point<int>()); // no arrow, no border
    EXPECT_EQ (&box->getLookAndFeel(), &editor->calloutBoxes->calloutLookAndFeel());

    for (auto* button : { &editor->prevPresetButton, &editor->presetDisplay, &editor->nextPresetButton })
    {
        EXPECT_TRUE (hoverLocked (*button));
        EXPECT_TRUE (button->isHoverFadeRunning() || button->getHoverAmount() == 1.0f);
    }
}

TEST_F (PresetBrowserFlow, TheHeightFollowsTheRowsAFolderShows)
{
    // A collapsed folder counts only its header: with the factory folder shut and no user
    // presets, the header and the three action rows.
    editor->folderExpansion["Factory"] = false;
    clickDisplay();
    ASSERT_NE (browserBox(), nullptr);
    EXPECT_EQ (browserBox()->getHeight(), 28 * 4 + 8);
    editor->closePresetBrowser();

    // A folder never toggled counts as expanded: the user folder shows its header and its preset.
    writePreset ("User/One", {});
    editor->scanPresets();
    editor->presetBrowserReopenTime = 0;
    clickDisplay();
    ASSERT_NE (browserBox(), nullptr);
    EXPECT_EQ (browserBox()->getHeight(), 28 * 6 + 8);
}

TEST_F (PresetBrowserFlow, RowsFollowTheCatalogueWithTheLivePresetMarkedExactly)
{
    writePreset ("User/Mine", {});
    writePreset ("Default", {});
    writePreset ("Stray", {});
    editor->scanPresets();
    editor->slotCopies.setSlotPresetIdCopy (live(), "User/Mine");

    auto list = rows();
    ASSERT_GE (list.size(), 4u);

    EXPECT_EQ (list[0].kind, PresetListEntry::folderHeader);
    EXPECT_EQ (list[0].id, "Factory");
    EXPECT_EQ (list[0].label, "FACTORY");
    EXPECT_EQ (list[1].id, "Factory/Default");
    EXPECT_EQ (list[1].label, "Default");

    const auto n = list.size();
    EXPECT_EQ (list[n - 3].kind, PresetListEntry::separator);
    EXPECT_EQ (list[n - 2].kind, PresetListEntry::saveRow);
    EXPECT_EQ (list[n - 1].kind, PresetListEntry::deleteRow);

    ASSERT_NE (rowWithId (list, "User/Mine"), nullptr);
    EXPECT_TRUE (rowWithId (list, "User/Mine")->current);
    EXPECT_EQ (rowWithId (list, "User/Mine")->label, "Mine");

    // The stray root-level copy of a factory preset is hidden, other loose presets are listed
    // under USER after all folders.
    EXPECT_EQ (rowWithId (list, "Default"), nullptr);
    ASSERT_NE (rowWithId (list, "Stray"), nullptr);
    EXPECT_EQ (list[n - 5].label, "USER");
    EXPECT_EQ (list[n - 4].id, "Stray");

    editor->slotCopies.setSlotPresetIdCopy (live(), "user/mine");
    EXPECT_FALSE (rowWithId (rows(), "User/Mine")->current);
}

TEST_F (PresetBrowserFlow, TheDeleteRowIsActiveOnlyForPresetsThatAreNotFactory)
{
    const std::vector<std::pair<juce::String, bool>> cases {
        { "Factory/Default", false },
        { "Factory/Vox Presence", false },
        { "User/Mine", true },
        { "Default", true },
    };

    for (const auto& [id, active] : cases)
    {
        editor->slotCopies.setSlotPresetIdCopy (live(), id);
        editor->presetBrowserReopenTime = 0;
        clickDisplay();
        ASSERT_NE (browserContent(), nullptr) << id;

        bool deleteCalled = false;
        browserContent()->onDelete = [&deleteCalled]
        { deleteCalled = true; };
        clickBrowserRow (PresetListEntry::deleteRow);
        EXPECT_EQ (deleteCalled, active) << id;
        EXPECT_EQ (browserBox(), nullptr) << id; // the click dismissed it either way
        pumpMessages();
    }
}

TEST_F (PresetBrowserFlow, ChoosingAPresetLoadsItClosesTheBoxAndReleasesTheLocks)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> box (browserBox());
    ASSERT_NE (box.getComponent(), nullptr);

    ASSERT_TRUE (clickBrowserRow (PresetListEntry::preset, "Vox Presence"));

    EXPECT_EQ (liveId(), "Factory/Vox Presence");
    EXPECT_EQ (editor->presetBrowserBox.getComponent(), nullptr);

    for (auto* button : { &editor->prevPresetButton, &editor->presetDisplay, &editor->nextPresetButton })
        EXPECT_FALSE (hoverLocked (*button));

    pumpMessages();
    EXPECT_EQ (box.getComponent(), nullptr); // JUCE deleted the dismissed box
}

TEST_F (PresetBrowserFlow, ClosingByTheDisplayBlocksReopeningFor220Milliseconds)
{
    clickDisplay();
    ASSERT_NE (browserBox(), nullptr);

    clickDisplay();
    EXPECT_EQ (browserBox(), nullptr);

    clickDisplay();
    EXPECT_EQ (browserBox(), nullptr);

    clock.advance (219);
    clickDisplay();
    EXPECT_EQ (browserBox(), nullptr);

    clock.advance (1);
    clickDisplay();
    EXPECT_NE (browserBox(), nullptr);
}

TEST_F (PresetBrowserFlow, ADismissalByJuceReleasesTheLocksWhenTheBoxGoes)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> box (browserBox());
    ASSERT_NE (box.getComponent(), nullptr);

    // What JUCE does for a click outside the box: leave the modal state and hide.
    box->inputAttemptWhenModal();
    pumpMessages();

    EXPECT_EQ (box.getComponent(), nullptr);
    EXPECT_EQ (editor->presetBrowserBox.getComponent(), nullptr);

    for (auto* button : { &editor->prevPresetButton, &editor->presetDisplay, &editor->nextPresetButton })
        EXPECT_FALSE (hoverLocked (*button));

    // No reopen block: that only follows a close by the display or the command.
    clickDisplay();
    EXPECT_NE (browserBox(), nullptr);
}

TEST_F (PresetBrowserFlow, FolderExpansionOutlivesTheBox)
{
    clickDisplay();
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::folderHeader, "FACTORY"));
    EXPECT_EQ (editor->folderExpansion["Factory"], false);
    editor->closePresetBrowser();

    editor->presetBrowserReopenTime = 0;
    clickDisplay();
    ASSERT_NE (browserContent(), nullptr);
    EXPECT_EQ (browserContent()->getVisibleRows().size(), 4u); // header and the three action rows
}

TEST_F (PresetBrowserFlow, SaveAndDeleteRowsCloseTheBoxAndOpenTheirDialogs)
{
    clickDisplay();
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::saveRow));
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_NE (openDialog<VelquinDialog::PresetNameContent>(), nullptr);
    answerName ({}, false);

    editor->slotCopies.setSlotPresetIdCopy (live(), "Factory/Default");
    editor->presetBrowserReopenTime = 0;
    clickDisplay();
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::deleteRow));
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_EQ (openDialogHost(), nullptr); // inactive for a factory preset: only dismissed
}

TEST_F (PresetBrowserFlow, OpeningTheStateMenuClosesTheBrowserAndTheOtherWayRound)
{
    clickDisplay();
    ASSERT_NE (browserBox(), nullptr);

    editor->showStateMenu (0, editor->slotAButton);
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_NE (stateMenu(), nullptr);

    editor->presetBrowserReopenTime = 0;
    clickDisplay();
    EXPECT_NE (browserBox(), nullptr);
    EXPECT_EQ (editor->stateMenuBox.getComponent(), nullptr);
}

TEST_F (PresetBrowserFlow, ClosingTheEditorWithTheBoxOpenLeavesNothingBehind)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> box (browserBox());
    ASSERT_NE (box.getComponent(), nullptr);

    closeEditor();
    pumpMessages();
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST_F (PresetBrowserFlow, EveryListedPresetLoadsAsItselfAndNameTheResolverRefusesIsNotListed)
{
    // A user preset comes to be either by a name typed into the save dialog or as a file put into
    // the user folder by other means (copied, adopted, renamed in a file manager).
    struct Case
    {
        bool typed;
        const char* name;     // typed into the save dialog, or the file's name without ".velquin"
        const char* listedAs; // the id the browser lists; empty when it lists nothing for it
    };

    const Case cases[] {
        { true, "a:b", "User/a b" }, // the dialog turns ':' into a blank
        { true, "Take .2", "User/Take .2" },
        { false, "Mix..Final", "User/Mix..Final" },
        { false, "a:b", "User/a:b" },
        { false, "Take 2.", "User/Take 2." }, // a trailing dot, which the dialog would drop
        { false, "...", "User/..." },
        { false, "..", "" },            // "...velquin": its id would be a parent step
        { false, ".", "" },             // "..velquin"
        { false, "Trailing ", "" },     // a reference loses its trailing blank
        { false, "Twice.velquin", "" }, // a reference loses one extension
    };

    float tilt = 10.0f;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed ? "typed " : "file ") + "\"" + c.name + "\"");
        tilt += 5.0f;

        if (c.typed)
        {
            editByHand (ParameterIds::toneTilt, tilt);
            editor->presetBrowserReopenTime = 0;
            clickDisplay();
            ASSERT_TRUE (clickBrowserRow (PresetListEntry::saveRow));
            ASSERT_TRUE (answerName (c.name));
            ASSERT_EQ (openDialogHost(), nullptr);
            EXPECT_EQ (liveId(), c.listedAs);
        }
        else
        {
            writeFile (presetsRoot().getChildFile (juce::String ("User/") + c.name + ".velquin"),
                       presetXml ({ { "toneTilt", juce::String (tilt) } }));
            editor->scanPresets();
        }

        const auto list = rows();

        if (*c.listedAs == 0)
        {
            for (const auto& row : list)
                EXPECT_FALSE (row.kind == PresetListEntry::preset && row.id.startsWith ("User/")) << row.id;

            continue;
        }

        const auto* row = rowWithId (list, c.listedAs);
        ASSERT_NE (row, nullptr);

        // Choose it with other settings live: exactly that preset comes back.
        editor->loadPreset ("Factory/Default");
        editor->presetBrowserReopenTime = 0;
        clickDisplay();
        ASSERT_TRUE (clickBrowserRow (PresetListEntry::preset, row->label));

        EXPECT_EQ (openDialogHost(), nullptr);
        EXPECT_EQ (liveId(), c.listedAs);
        EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), tilt);

        // Leave the user folder empty for the next case.
        presetsRoot().getChildFile ("User").deleteRecursively();
        presetsRoot().getChildFile ("User").createDirectory();
        editor->scanPresets();
    }
}

TEST_F (PresetBrowserFlow, AnEntryThatCannotBeLoadedSaysSoAndKeepsTheLiveSettings)
{
    const auto vanishing = writePreset ("User/Vanishing", { { "toneTilt", "80" } });
    editor->scanPresets();
    editByHand (ParameterIds::toneTilt, 35.0f);
    const auto idBefore = liveId();

    clickDisplay();
    ASSERT_TRUE (vanishing.deleteFile()); // gone between the listing and the choice
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::preset, "Vanishing"));

    EXPECT_EQ (confirmText(), std::make_pair (juce::String ("Load Failed"), juce::String ("The preset could not be loaded.")));
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_EQ (liveId(), idBefore);
    EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), 35.0f);
    EXPECT_TRUE (processor->getSlots().isDirty (live()));

    // The catalogue has been read again: the entry is gone from the list and from "<" and ">".
    for (const auto& row : rows())
        EXPECT_NE (row.id, "User/Vanishing");

    EXPECT_TRUE (answerConfirm (true));
}

TEST_F (PresetBrowserFlow, BothPopupsStayOpenWithoutKeyboardFocusUntilEscapeOrAClickOutside)
{
    // This process holds no keyboard focus, as a plug-in in a host that keeps the focus for its
    // own window; JUCE 7's own launcher would close a box within 200 ms then.
    if (juce::Process::isForegroundProcess())
        GTEST_SKIP() << "a window of this process holds the keyboard focus";

    clickDisplay();
    pumpMessagesFor (500);
    ASSERT_NE (browserBox(), nullptr);
    EXPECT_TRUE (browserBox()->isCurrentlyModal());

    browserBox()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_EQ (browserBox(), nullptr);

    editor->showStateMenu (0, editor->slotAButton);
    pumpMessagesFor (500);
    ASSERT_NE (stateMenu(), nullptr);

    editor->stateMenuBox->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpMessages();
    EXPECT_EQ (editor->stateMenuBox.getComponent(), nullptr);

    // A click outside closes the menu the same way (the browser's case has a test of its own).
    editor->showStateMenu (1, editor->slotBButton);
    juce::Component::SafePointer<juce::CallOutBox> box (editor->stateMenuBox.getComponent());
    ASSERT_NE (box.getComponent(), nullptr);
    box->inputAttemptWhenModal();
    pumpMessages();
    EXPECT_EQ (box.getComponent(), nullptr);
}
