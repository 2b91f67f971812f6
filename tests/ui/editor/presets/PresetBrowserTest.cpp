// The preset browser, built without the window: rows, geometry, choosing, the reopen block, the
// folders' expansion and the hover lock on the bar buttons.
#include "tests/ui/editor/presets/PresetPartsTestSupport.h"

using namespace qel::test;

namespace
{
    class PresetBrowserTest : public PresetPartsFixture
    {
    protected:
        std::vector<PresetListEntry> rows() { return browser.buildPresetBrowserRows(); }

        static const PresetListEntry* rowWithId (const std::vector<PresetListEntry>& list, const juce::String& id)
        {
            for (const auto& row : list)
                if (row.kind == PresetListEntry::preset && row.id == id)
                    return &row;

            return nullptr;
        }
    };
} // namespace

TEST_F (PresetBrowserTest, OpensUnderThePresetBarSpanningItsButtons)
{
    clickDisplay();
    auto* box = browserBox();
    ASSERT_NE (box, nullptr);

    const auto x = bar.prevPresetButton.getX();
    const auto width = bar.nextPresetButton.getRight() - x;
    EXPECT_EQ (box->getParentComponent(), &window);
    EXPECT_EQ (box->getPosition(), juce::Point<int> (x, bar.presetDisplay.getBottom() + 6));
    EXPECT_EQ (box->getWidth(), width);
    EXPECT_EQ (box->getHeight(), 288); // the factory folder alone has more than ten rows
    EXPECT_EQ (browserContent()->getBounds(), juce::Rectangle<int> (0, 0, width, 288));
    EXPECT_TRUE (box->isCurrentlyModal());
    EXPECT_EQ (browserContent()->getPosition(), juce::Point<int>()); // no arrow, no border
    EXPECT_EQ (&box->getLookAndFeel(), &calloutBoxes.calloutLookAndFeel());
    EXPECT_EQ (otherPopupCloses, 1);

    for (auto* button : { &bar.prevPresetButton, &bar.presetDisplay, &bar.nextPresetButton })
    {
        EXPECT_TRUE (hoverLocked (*button));
        EXPECT_TRUE (button->isHoverFadeRunning() || button->getHoverAmount() == 1.0f);
    }
}

TEST_F (PresetBrowserTest, TheHeightFollowsTheRowsAFolderShows)
{
    // A collapsed folder counts only its header: with the factory folder shut and no user
    // presets, the header and the three action rows.
    clickDisplay();
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::folderHeader, "FACTORY"));
    browser.closePresetBrowser();
    openBrowser();
    ASSERT_NE (browserBox(), nullptr);
    EXPECT_EQ (browserBox()->getHeight(), 28 * 4 + 8);
    browser.closePresetBrowser();

    // A folder never toggled counts as expanded: the user folder shows its header and its preset.
    writePreset ("User/One", {});
    presetList.scanPresets();
    openBrowser();
    ASSERT_NE (browserBox(), nullptr);
    EXPECT_EQ (browserBox()->getHeight(), 28 * 6 + 8);
}

TEST_F (PresetBrowserTest, RowsFollowTheCatalogueWithTheLivePresetMarkedExactly)
{
    writePreset ("User/Mine", {});
    writePreset ("Default", {});
    writePreset ("Stray", {});
    presetList.scanPresets();
    slotCopies.setSlotPresetIdCopy (live(), "User/Mine");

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

    slotCopies.setSlotPresetIdCopy (live(), "user/mine");
    EXPECT_FALSE (rowWithId (rows(), "User/Mine")->current);
}

TEST_F (PresetBrowserTest, TheDeleteRowIsActiveOnlyForPresetsThatAreNotFactory)
{
    const std::vector<std::pair<juce::String, bool>> cases {
        { "Factory/Default", false },
        { "Factory/Vox Presence", false },
        { "User/Mine", true },
        { "Default", true },
    };

    for (const auto& [id, active] : cases)
    {
        slotCopies.setSlotPresetIdCopy (live(), id);
        openBrowser();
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

TEST_F (PresetBrowserTest, ChoosingAPresetLoadsItClosesTheBoxAndReleasesTheLocks)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> box (browserBox());
    ASSERT_NE (box.getComponent(), nullptr);

    ASSERT_TRUE (clickBrowserRow (PresetListEntry::preset, "Vox Presence"));

    EXPECT_EQ (liveId(), "Factory/Vox Presence");
    EXPECT_EQ (browserBox(), nullptr);

    for (auto* button : { &bar.prevPresetButton, &bar.presetDisplay, &bar.nextPresetButton })
        EXPECT_FALSE (hoverLocked (*button));

    pumpMessages();
    EXPECT_EQ (box.getComponent(), nullptr); // JUCE deleted the dismissed box
}

TEST_F (PresetBrowserTest, ClosingByTheDisplayBlocksReopeningFor220Milliseconds)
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

TEST_F (PresetBrowserTest, FolderExpansionOutlivesTheBox)
{
    clickDisplay();
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::folderHeader, "FACTORY"));
    EXPECT_EQ (browserContent()->getVisibleRows().size(), 4u);
    browser.closePresetBrowser();

    openBrowser();
    ASSERT_NE (browserContent(), nullptr);
    EXPECT_EQ (browserContent()->getVisibleRows().size(), 4u); // header and the three action rows
}

TEST_F (PresetBrowserTest, SaveAndDeleteRowsCloseTheBoxAndOpenTheirDialogs)
{
    clickDisplay();
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::saveRow));
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_NE (openDialog<VelquinDialog::PresetNameContent>(), nullptr);
    answerName ({}, false);

    slotCopies.setSlotPresetIdCopy (live(), "Factory/Default");
    openBrowser();
    ASSERT_TRUE (clickBrowserRow (PresetListEntry::deleteRow));
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_EQ (openDialogHost(), nullptr); // inactive for a factory preset: only dismissed
}

TEST_F (PresetBrowserTest, EveryListedPresetLoadsAsItselfAndNameTheResolverRefusesIsNotListed)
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
            openBrowser();
            ASSERT_TRUE (clickBrowserRow (PresetListEntry::saveRow));
            ASSERT_TRUE (answerName (c.name));
            ASSERT_EQ (openDialogHost(), nullptr);
            EXPECT_EQ (liveId(), c.listedAs);
        }
        else
        {
            writeFile (presetsRoot().getChildFile (juce::String ("User/") + c.name + ".velquin"),
                       presetXml ({ { "toneTilt", juce::String (tilt) } }));
            presetList.scanPresets();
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
        bar.loadPreset ("Factory/Default");
        openBrowser();
        ASSERT_TRUE (clickBrowserRow (PresetListEntry::preset, row->label));

        EXPECT_EQ (openDialogHost(), nullptr);
        EXPECT_EQ (liveId(), c.listedAs);
        EXPECT_FLOAT_EQ (valueOf (ParameterIds::toneTilt), tilt);

        // Leave the user folder empty for the next case.
        presetsRoot().getChildFile ("User").deleteRecursively();
        presetsRoot().getChildFile ("User").createDirectory();
        presetList.scanPresets();
    }
}

TEST_F (PresetBrowserTest, AnEntryThatCannotBeLoadedSaysSoAndKeepsTheLiveSettings)
{
    const auto vanishing = writePreset ("User/Vanishing", { { "toneTilt", "80" } });
    presetList.scanPresets();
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

//==============================================================================
TEST_F (PresetBrowserTest, ACloseAskedForOnAnotherThreadHappensOnTheMessageThread)
{
    clickDisplay();
    juce::Component::SafePointer<juce::CallOutBox> box (browserBox());
    ASSERT_NE (box.getComponent(), nullptr);

    std::thread other ([this]
                       { browser.closePresetBrowser(); });
    other.join();

    // Nothing changed on the other thread; the posted close runs with the next messages.
    EXPECT_EQ (browserBox(), box.getComponent());
    EXPECT_TRUE (hoverLocked (bar.presetDisplay));

    pumpMessages();
    EXPECT_EQ (browserBox(), nullptr);
    EXPECT_FALSE (hoverLocked (bar.presetDisplay));
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST_F (PresetBrowserTest, ABrowserWhoseWindowIsClosingOpensNothingAndPostsNothing)
{
    const bool closing = true;
    PresetBrowser closingBrowser (slots(), slotCopies, presetList, calloutBoxes, bar.prevPresetButton, bar.presetDisplay,
                                  bar.nextPresetButton, closing);
    int openings = 0;
    closingBrowser.onOpening = [&openings]
    { ++openings; };

    EXPECT_TRUE (closingBrowser.handleClick (bar.presetDisplay));
    EXPECT_EQ (closingBrowser.getBox(), nullptr);
    EXPECT_EQ (openings, 0);

    // Asked directly, it still closes the other pop-ups first, then stops.
    closingBrowser.showPresetBrowser();
    EXPECT_EQ (closingBrowser.getBox(), nullptr);
    EXPECT_EQ (openings, 1);
    EXPECT_FALSE (hoverLocked (bar.presetDisplay));

    std::thread other ([&closingBrowser]
                       { closingBrowser.closePresetBrowser(); });
    other.join();
    pumpMessages(); // nothing was posted that could reach the browser after it has gone
}

TEST_F (PresetBrowserTest, TheBrowserClosesItsBoxWhenItGoes)
{
    juce::Component::SafePointer<juce::CallOutBox> box;

    {
        PresetBrowser own (slots(), slotCopies, presetList, calloutBoxes, bar.prevPresetButton, bar.presetDisplay,
                           bar.nextPresetButton, isClosing);
        own.showPresetBrowser();
        box = own.getBox();
        ASSERT_NE (box.getComponent(), nullptr);
        EXPECT_TRUE (hoverLocked (bar.prevPresetButton));
    }

    EXPECT_FALSE (box->isVisible());
    EXPECT_FALSE (hoverLocked (bar.prevPresetButton));
    EXPECT_NE (&box->getLookAndFeel(), &calloutBoxes.calloutLookAndFeel());

    // The content's callbacks hold only a weak reference: a click arriving now reaches nothing.
    auto* content = dynamic_cast<VelquinDialog::PresetCalloutContent*> (box->getChildComponent (0));
    ASSERT_NE (content, nullptr);
    content->onChoose ("Factory/Vox Presence");
    content->onSave();
    EXPECT_EQ (liveId(), "Factory/Default");
    EXPECT_EQ (openDialogHost(), nullptr);

    pumpMessages();
    EXPECT_EQ (box.getComponent(), nullptr);
}

TEST_F (PresetBrowserTest, OnlyThePresetNameIsItsClick)
{
    EXPECT_FALSE (browser.handleClick (bar.prevPresetButton));
    EXPECT_FALSE (browser.handleClick (bar.nextPresetButton));
    EXPECT_EQ (browserBox(), nullptr);

    EXPECT_TRUE (browser.handleClick (bar.presetDisplay));
    EXPECT_NE (browserBox(), nullptr);

    // Closing when nothing is open changes nothing, and sets no reopen block.
    browser.closePresetBrowser();
    browser.closeIfOpen();
    EXPECT_FALSE (browser.isPresetBrowserReopenBlocked());
}
