/*
 * Exercises PresetCalloutContent, the preset browser list, without a window. The helpers build
 * PresetListEntry rows: folder headers, presets, a separator and the save and delete action rows.
 * The fixture constructs the content with choose, save, delete and dismiss callbacks that append
 * to one shared log, so each test compares the log with the calls it expects. clickRow copies the
 * list's own order of selecting a row before reporting the click, and renderRow paints one
 * 28-pixel row into an image. The tests check the height, folding and the owner's folder map, the
 * first scroll position, what clicks do, callbacks that delete the content, hover, row painting
 * and the resizing of a call-out box.
 */
#include "tests/support/MessagePump.h"
#include "tests/ui/toolkit/ToolkitTestSupport.h"
#include "ui/toolkit/PresetBrowserList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace
{
    using VelquinDialog::PresetCalloutContent;
    using Log = std::vector<juce::String>;
    using Folders = std::map<juce::String, bool>;

    // A header uses its key both as id and, upper-cased, as its label, so header ("Factory") shows
    // "FACTORY".
    PresetListEntry header (const juce::String& key)
    {
        return { PresetListEntry::folderHeader, key, key.toUpperCase(), false };
    }
    // The label is the part after the last slash: "Factory/F1" shows "F1". An id without a slash
    // becomes its own label.
    PresetListEntry preset (const juce::String& id, bool current = false)
    {
        return { PresetListEntry::preset, id, id.fromLastOccurrenceOf ("/", false, false), current };
    }
    // An entry of the given kind with no id or label, for the separator, the action rows and
    // unknown kinds.
    PresetListEntry row (int kind)
    {
        return { kind, {}, {}, false };
    }

    /** Two folders, then the separator and the two action rows, as the editor builds them. */
    std::vector<PresetListEntry> browserRows (int currentIndex = 1)
    {
        // Gives ten rows: 0 Factory header, 1 to 4 presets F0 to F3, 5 User header, 6 User/Mine, 7
        // separator, 8 save, 9 delete. The default currentIndex 1 marks row 2 (F1) as current, and
        // -1 marks no row.
        std::vector<PresetListEntry> rows { header ("Factory") };

        for (int i = 0; i < 4; ++i)
            rows.push_back (preset ("Factory/F" + juce::String (i), i == currentIndex));

        rows.push_back (header ("User"));
        rows.push_back (preset ("User/Mine"));
        rows.push_back (row (PresetListEntry::separator));
        rows.push_back (row (PresetListEntry::saveRow));
        rows.push_back (row (PresetListEntry::deleteRow));
        return rows;
    }

    // Encodes each visible row as "kind:id". The results in the tests show that folderHeader is 0,
    // preset 1, separator 2, saveRow 3 and deleteRow 4.
    juce::StringArray ids (const PresetCalloutContent& content)
    {
        juce::StringArray result;

        for (const auto& r : content.getVisibleRows())
            result.add (juce::String (r.kind) + ":" + r.id);

        return result;
    }

    class PresetBrowserListTest : public ::testing::Test
    {
    protected:
        // The callbacks capture the fixture, so the content must not outlive it. folders is null
        // unless a test shares a map that it owns.
        std::unique_ptr<PresetCalloutContent> makeContent (std::vector<PresetListEntry> rows, bool canDelete = true, Folders* folders = nullptr)
        {
            auto content = std::make_unique<PresetCalloutContent> (
                std::move (rows),
                [this] (const juce::String& id)
                { log.push_back ("choose " + id); },
                [this]
                { log.push_back ("save"); },
                [this]
                { log.push_back ("delete"); },
                canDelete, folders,
                [this]
                { log.push_back ("dismiss"); });
            content->setVisible (true);
            return content;
        }

        // Row numbers outside the list select nothing but are still reported, which shows how the
        // content handles clicks beyond the rows.
        static void clickRow (PresetCalloutContent& content, int rowNumber)
        {
            auto& list = content.getList();

            if (rowNumber >= 0 && rowNumber < content.getNumRows())
                list.selectRow (rowNumber); // the list selects the row before it reports the click

            content.listBoxItemClicked (rowNumber, qel::test::leftButtonEventOn (list));
        }

        // Passes the same width to the paint call as to the image, so positions such as x = 270
        // are in the row's own coordinates.
        static juce::Image renderRow (PresetCalloutContent& content, int rowNumber, bool selected, int width = 300)
        {
            return qel::test::paintInto (width, 28, [&] (juce::Graphics& g)
                                         { content.paintListBoxItem (rowNumber, g, width, 28, selected); });
        }

        Log log;
    };
} // namespace

//==============================================================================
TEST_F (PresetBrowserListTest, SizeFollowsTheVisibleRowsUpToTen)
{
    struct Case
    {
        int presets;
        int expectedHeight;
    };

    // Height is visible rows × 28 + 8 up to ten rows. Three presets give 3 × 28 + 8 = 92 and one
    // gives 36. Both ten and fifteen stop at 10 × 28 + 8 = 288.
    for (const auto& c : { Case { 3, 92 }, Case { 1, 36 }, Case { 10, 288 }, Case { 15, 288 } })
    {
        std::vector<PresetListEntry> rows;

        for (int i = 0; i < c.presets; ++i)
            rows.push_back (preset ("P" + juce::String (i)));

        auto content = makeContent (rows);
        content->setAnchor (10, 60, 320);
        content->fitToContent();
        EXPECT_EQ (content->getHeight(), c.expectedHeight) << c.presets;
        EXPECT_EQ (content->getWidth(), 320);
        // The list sits 4 pixels in from each edge: 320 − 8 = 312 wide and the height minus 8.
        EXPECT_EQ (content->getList().getBounds(), juce::Rectangle<int> (4, 4, 312, c.expectedHeight - 8));
    }
}

TEST_F (PresetBrowserListTest, FoldersFoldAndTheOwnersMapRemembers)
{
    Folders folders;
    auto content = makeContent (browserRows(), true, &folders);

    // Keys never seen before enter the map as expanded.
    EXPECT_EQ (folders, (Folders { { "Factory", true }, { "User", true } }));
    // No fitToContent call happens here, so all ten rows count, with both folders open.
    EXPECT_EQ (content->getNumRows(), 10);

    content->toggleFolder (content->getVisibleRows()[0]);
    EXPECT_EQ (ids (*content), juce::StringArray ({ "0:Factory", "0:User", "1:User/Mine", "2:", "3:", "4:" }));
    EXPECT_FALSE (folders["Factory"]);
    // Folding resizes the content by itself: six rows give 6 × 28 + 8 = 176.
    EXPECT_EQ (content->getHeight(), 6 * 28 + 8);

    // A new browser over the same map opens with the folder still shut.
    auto reopened = makeContent (browserRows(), true, &folders);
    EXPECT_EQ (reopened->getNumRows(), 6);

    // Without a map of the owner's the content keeps its own.
    auto own = makeContent (browserRows());
    // Row 5 is the User header. Shutting it hides only User/Mine, which leaves 9 rows, and the
    // owner's map from above stays at its two entries.
    own->toggleFolder (own->getVisibleRows()[5]);
    EXPECT_EQ (own->getNumRows(), 9);
    EXPECT_EQ (folders.size(), 2u);
}

TEST_F (PresetBrowserListTest, HeadersSharingAKeyFoldTogetherAndLooseRowsStay)
{
    const std::vector<PresetListEntry> rows {
        preset ("Loose"),
        header ("A"),
        preset ("A/1"),
        { PresetListEntry::folderHeader, {}, "A", false },
        preset ("A/2"),
        row (7),
        row (PresetListEntry::saveRow),
    };

    auto content = makeContent (rows);
    // The third field is the label: the second header has no id, so its label "A" becomes its key.
    // Shutting either "A" header hides A/1 and A/2, while the second header row stays visible.
    content->toggleFolder (content->getVisibleRows()[1]);

    // The header without an id takes its label as key, so both "A" headers are shut; rows of an
    // unknown kind are always shown.
    EXPECT_EQ (ids (*content), juce::StringArray ({ "1:Loose", "0:A", "0:", "7:", "3:" }));
}

TEST_F (PresetBrowserListTest, OpensOnTheCurrentPresetAsTheSecondRow)
{
    std::vector<PresetListEntry> rows { header ("Factory") };

    for (int i = 0; i < 20; ++i)
        rows.push_back (preset ("Factory/P" + juce::String (i).paddedLeft ('0', 2), i == 7));

    auto content = makeContent (rows);
    // The preset with i == 7 follows the header, so it is list row 8 and is selected when the
    // content opens.
    EXPECT_EQ (content->getList().getSelectedRow(), 8);

    content->setAnchor (0, 0, 300);
    content->setSize (300, 288);
    // The list shows ten rows (288 − 8 = 280 pixels). Scrolling to 7 × 28 puts row 7 first and the
    // current row 8 second.
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), 7 * 28);

    // The first layout consumed the request: later layouts leave the scroll position alone.
    content->getList().getViewport()->setViewPosition (0, 0);
    content->setSize (300, 280);
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), 0);
}

TEST_F (PresetBrowserListTest, CollapsingScrollsTheToggledHeaderToTheTop)
{
    std::vector<PresetListEntry> rows { header ("A") };

    for (int i = 0; i < 12; ++i)
        rows.push_back (preset ("A/" + juce::String (i)));

    rows.push_back (header ("B"));

    for (int i = 0; i < 12; ++i)
        rows.push_back (preset ("B/" + juce::String (i)));

    auto content = makeContent (rows);
    content->setAnchor (0, 0, 300);
    content->setSize (300, 288);

    // Header B is visible row 13, after A and its twelve presets. Shutting it leaves 1 + 12 + 1 =
    // 14 rows.
    content->toggleFolder (content->getVisibleRows()[13]); // shut B: only 14 rows remain
    EXPECT_EQ (content->getNumRows(), 14);
    // Putting row 13 at the top would need 13 × 28, but the scroll stops at (14 − 10) × 28 = 112.
    EXPECT_EQ (content->getList().getViewport()->getViewPositionY(), 4 * 28); // as far as the list allows
}

TEST_F (PresetBrowserListTest, ClicksReportOnceAndDismissAfterActionRows)
{
    struct Case
    {
        int rowNumber;
        bool canDelete;
        Log expected;
    };

    // Row numbers follow browserRows (-1). Only the preset and action rows report and then
    // dismiss, and delete with canDelete false only dismisses.
    const Case cases[] = {
        { 2, true, { "choose Factory/F1", "dismiss" } },
        { 8, true, { "save", "dismiss" } },
        { 9, true, { "delete", "dismiss" } },
        { 9, false, { "dismiss" } },
        { 7, true, {} },  // separator
        { 0, true, {} },  // folder header: folds, never dismisses
        { 42, true, {} }, // beyond the rows
        { -1, true, {} },
    };

    for (const auto& c : cases)
    {
        log.clear();
        auto content = makeContent (browserRows (-1), c.canDelete);
        clickRow (*content, c.rowNumber);
        EXPECT_EQ (log, c.expected) << c.rowNumber;

        // After a click the header and separator rows leave no row selected, although clickRow
        // selected them first.
        if (c.rowNumber == 0 || c.rowNumber == 7)
        {
            EXPECT_EQ (content->getList().getNumSelectedRows(), 0) << c.rowNumber;
        }
    }
}

TEST_F (PresetBrowserListTest, ACallbackMayDeleteTheContent)
{
    std::unique_ptr<PresetCalloutContent> content;
    content = std::make_unique<PresetCalloutContent> (
        browserRows(),
        [this, &content] (const juce::String& id)
        {
            log.push_back ("choose " + id);
            // The content is destroyed inside its own click handler. The log below shows that no
            // dismiss follows the deletion.
            content.reset(); // the owner closes the browser from inside the callback
        },
        nullptr, nullptr, true, nullptr, [this]
        { log.push_back ("dismiss"); });

    clickRow (*content, 3);
    EXPECT_EQ (log, (Log { "choose Factory/F2" }));
    EXPECT_EQ (content, nullptr);

    // onDismiss closing the box at once is the owner's usual way.
    log.clear();
    // Null save and delete callbacks and a null onDismiss are allowed. onDismiss is a public
    // member that can be set after construction.
    content = std::make_unique<PresetCalloutContent> (
        browserRows(), nullptr, [this]
        { log.push_back ("save"); },
        nullptr, true, nullptr, nullptr);
    content->onDismiss = [this, &content]
    {
        log.push_back ("dismiss");
        content.reset();
    };
    clickRow (*content, 8);
    EXPECT_EQ (log, (Log { "save", "dismiss" }));
}

TEST_F (PresetBrowserListTest, HoverFollowsTheMouseOverRows)
{
    auto content = makeContent (browserRows (-1));
    content->setAnchor (0, 0, 300);
    content->setSize (300, 288);
    auto& list = content->getList();
    int exits = 0;
    list.onMouseExit = [&exits]
    { ++exits; };

    auto moveTo = [&list] (float x, float y)
    { list.mouseMove (qel::test::mouseEventOn (list, {}, { x, y })); };

    // Rows are 28 pixels high from the top of the list: y = 61 falls in row 2 and y = 279, the
    // last pixel of row 9, still falls in row 9.
    moveTo (20.0f, 2 * 28 + 5.0f);
    EXPECT_EQ (list.getHoveredRow(), 2);
    moveTo (20.0f, 9 * 28 + 27.0f);
    EXPECT_EQ (list.getHoveredRow(), 9);
    // x equal to the list's width lies one pixel past its right edge, so no row is hovered.
    moveTo ((float) list.getWidth(), 20.0f); // just right of the list
    EXPECT_EQ (list.getHoveredRow(), -1);
    moveTo (20.0f, 20.0f);
    EXPECT_EQ (list.getHoveredRow(), 0);

    list.mouseExit (qel::test::mouseEventOn (list, {}, {}));
    EXPECT_EQ (list.getHoveredRow(), -1);
    EXPECT_EQ (exits, 1);

    // Scrolled down, the same point is a later row.
    auto long_ = makeContent (std::vector<PresetListEntry> (30, preset ("P")));
    long_->setAnchor (0, 0, 300);
    long_->setSize (300, 288);
    // Hover adds the scroll offset: y = 10 with a view at 5 × 28 = 140 gives row 5.
    long_->getList().getViewport()->setViewPosition (0, 5 * 28);
    long_->getList().mouseMove (qel::test::mouseEventOn (long_->getList(), {}, { 20.0f, 10.0f }));
    EXPECT_EQ (long_->getList().getHoveredRow(), 5);
}

TEST_F (PresetBrowserListTest, RowBackgroundsHighlightAndHover)
{
    auto content = makeContent (browserRows (1), false);
    content->setAnchor (0, 0, 300);
    content->setSize (300, 288);
    auto& list = content->getList();

    // Colours in 0xAARRGGBB form: an opaque dark grey for highlighted rows, and for hover a
    // lighter grey at alpha 0xd9.
    const juce::Colour highlight (0xff1c1c1c);
    const auto hover = juce::Colour (0xff8e8e8e).withAlpha ((juce::uint8) 0xd9);
    // Pixel (270, 8) lies on the row's background near its right end.
    auto plateColour = [&] (int r, bool selected)
    { return renderRow (*content, r, selected).getPixelAt (270, 8); };
    // Only red and alpha are compared, within 1, to allow for rounding in the painted grey.
    auto near = [] (juce::Colour a, juce::Colour b)
    {
        return std::abs (a.getRed() - b.getRed()) <= 1 && std::abs (a.getAlpha() - b.getAlpha()) <= 1;
    };

    EXPECT_EQ (plateColour (2, false), highlight); // the current preset
    EXPECT_EQ (plateColour (3, false).getAlpha(), 0);
    EXPECT_EQ (plateColour (8, true), highlight);    // a pressed save row
    // With canDelete false the delete row gets no highlight even when selected.
    EXPECT_EQ (plateColour (9, true).getAlpha(), 0); // delete is not active
    EXPECT_EQ (plateColour (0, true).getAlpha(), 0); // headers never
    EXPECT_TRUE (qel::test::isTransparentIn (renderRow (*content, 42, false), { 0, 0, 300, 28 }));

    // The view is at the top here, so y = r × 28 + 10 hovers row r, as the ASSERT confirms before
    // sampling. The inactive delete row 9 still shows hover.
    for (int r : { 3, 8, 9, 0, 7 })
    {
        list.mouseMove (qel::test::mouseEventOn (list, {}, { 20.0f, (float) (r * 28) + 10.0f }));
        ASSERT_EQ (list.getHoveredRow(), r);
        const auto colour = plateColour (r, false);

        if (r == 0 || r == 7)
            EXPECT_EQ (colour.getAlpha(), 0) << r; // headers and separators get no hover
        else
            EXPECT_TRUE (near (colour, hover)) << r << ": " << colour.toDisplayString (true);
    }
}

TEST_F (PresetBrowserListTest, RowForegrounds)
{
    auto inactive = makeContent (browserRows (-1), false);
    auto active = makeContent (browserRows (-1), true);

    // Only pixels with alpha above 200 count, so faint edges of the antialiased text do not decide
    // the result.
    auto brightestIn = [] (const juce::Image& image)
    {
        float best = 0.0f;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y).getAlpha() > 200)
                    best = juce::jmax (best, image.getPixelAt (x, y).getBrightness());

        return best;
    };

    // "Delete Current Preset" is dark while deleting is not possible.
    EXPECT_GT (brightestIn (renderRow (*active, 9, false)), 0.9f);
    EXPECT_LT (brightestIn (renderRow (*inactive, 9, false)), 0.2f);

    // The separator is a black line across the middle (1 pixel, centred on the pixel edge at 14).
    const auto separator = renderRow (*active, 7, false);
    // A one-pixel line centred on the pixel edge at y = 14 covers half of that pixel, hence alpha
    // 0x80.
    EXPECT_EQ (separator.getPixelAt (150, 14).getAlpha(), 0x80);
    EXPECT_EQ (separator.getPixelAt (150, 14).getBrightness(), 0.0f);
    EXPECT_EQ (separator.getPixelAt (150, 5).getAlpha(), 0);
    // x = 4 is clear, so the line stops short of the row's left end.
    EXPECT_EQ (separator.getPixelAt (4, 14).getAlpha(), 0);

    // The folder icon dims when the folder is shut.
    const auto open = renderRow (*active, 0, false);
    active->toggleFolder (active->getVisibleRows()[0]);
    const auto shut = renderRow (*active, 0, false);
    EXPECT_GT (qel::test::maxChannelDifference (open, shut), 50);
}

TEST_F (PresetBrowserListTest, ResizesItsCallOutBoxAndKeepsItAtTheAnchor)
{
    juce::Component editor;
    editor.setSize (752, 384);
    auto content = makeContent (browserRows (-1));
    content->setAnchor (40, 70, 400);
    // 10 × 28 + 8 = 288 is the height for all ten rows, matching the box.
    content->setSize (400, 10 * 28 + 8);

    auto box = std::make_unique<juce::CallOutBox> (*content, juce::Rectangle<int> (40, 70, 400, 1), &editor);
    // Without an arrow the box's bounds equal the content's size, so both can be compared as plain
    // rectangles.
    box->setArrowSize (0.0f);
    box->setSize (400, 10 * 28 + 8);
    box->setTopLeftPosition (40, 70);

    content->toggleFolder (content->getVisibleRows()[0]); // six rows remain
    EXPECT_EQ (content->getBounds().getHeight(), 6 * 28 + 8);
    // The box shrinks with the content to 176 and keeps its top-left at the anchor (40, 70).
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (40, 70, 400, 6 * 28 + 8));

    // Whatever moved the box meanwhile, the delayed step puts it back at the anchor.
    box->setTopLeftPosition (0, 0);
    // The timer callback is called by hand to run the delayed step without a message loop.
    content->timerCallback();
    EXPECT_EQ (box->getPosition(), juce::Point<int> (40, 70));

    // A step still pending when the box goes does nothing.
    content->toggleFolder (content->getVisibleRows()[0]);
    box.reset();
    // The box is already destroyed: the callback must leave it alone, and the test passes if
    // nothing crashes.
    content->timerCallback();
}
