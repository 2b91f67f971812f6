/*
 * Shows preset rows in a call-out box, keeping two copies: allRows as given, and visibleRows,
 * rebuilt from allRows by dropping the presets under collapsed folder headers. Expansion state is
 * read and written through folderMap, which is the owner's map when one was passed and a private
 * map otherwise. Each rebuild refreshes the list, sizes the content and its box to at most ten
 * rows, restores or resets the scroll position and reselects the first visible current preset.
 * Clicks on preset, save and delete rows run their callback and then onDismiss, through a
 * SafePointer because a callback may delete this content.
 */
#include "ui/toolkit/PresetBrowserList.h"

#include "ui/toolkit/PanelPainter.h"
#include "ui/toolkit/UiFonts.h"

namespace VelquinDialog
{
    namespace
    {
        // fitToContent multiplies this by the rows shown, capped at maxRowsShown: 15 visible rows
        // give 28 * 10 + 8 = 288 px.
        constexpr int rowHeight = 28;
        constexpr int maxRowsShown = 10;

        const juce::Colour textColour (0xffffffff);
        const juce::Colour highlightColour (0xff1c1c1c);
        const juce::Colour hoverColour = juce::Colour (0xff8e8e8e).withAlpha ((juce::uint8) 0xd9);

        // A header with an empty id is keyed by its label, so headers with equal keys fold open
        // and shut together.
        juce::String folderKey (const PresetListEntry& header)
        {
            return header.id.isNotEmpty() ? header.id : header.label;
        }

        // The rows a click acts on; only these get the hover plate, the delete row even when
        // deleting is not allowed.
        bool isActionRow (int kind)
        {
            return kind == PresetListEntry::preset || kind == PresetListEntry::saveRow || kind == PresetListEntry::deleteRow;
        }
    } // namespace

    // Members initialise in declaration order, so list, declared last, is built after the rows,
    // maps and flags it reads through this model.
    PresetCalloutContent::PresetCalloutContent (std::vector<PresetListEntry> rows,
                                                std::function<void (const juce::String&)> chooseCallback,
                                                std::function<void()> saveCallback,
                                                std::function<void()> deleteCallback,
                                                bool deleteAllowed,
                                                std::map<juce::String, bool>* ownersExpandedFolders,
                                                std::function<void()> dismissCallback)
        : onDismiss (std::move (dismissCallback))
        , onChoose (std::move (chooseCallback))
        , onSave (std::move (saveCallback))
        , onDelete (std::move (deleteCallback))
        , visibleRows (std::move (rows))
        , expandedFolders (ownersExpandedFolders)
        , canDelete (deleteAllowed)
        , list ("PresetList", this)
    {
        setOpaque (false);
        addAndMakeVisible (list);

        list.setMultipleSelectionEnabled (false);
        list.setRowHeight (rowHeight);
        list.setColour (juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
        list.setColour (juce::ListBox::outlineColourId, juce::Colours::transparentBlack);
        list.getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
        list.getVerticalScrollBar().setColour (juce::ScrollBar::trackColourId, juce::Colour (0xff383838));

        // allRows keeps the full set; the copy in visibleRows is overwritten by rebuildVisibleRows
        // below.
        allRows = visibleRows;

        auto& folders = folderMap();

        // emplace leaves existing keys alone, so folders already in the owner's map keep their
        // saved state and only new folders are recorded as expanded.
        for (const auto& row : allRows)
            if (row.kind == PresetListEntry::folderHeader)
                folders.emplace (folderKey (row), true);

        rebuildVisibleRows();

        // The viewport has no useful size yet, so only the selection is made here; resized does
        // the scroll once the list has bounds.
        if (const auto current = firstVisibleCurrentPreset(); current >= 0)
        {
            list.selectRow (current, true, true);
            scrollToCurrentPending = true;
        }

        setWantsKeyboardFocus (true);
    }

    PresetCalloutContent::~PresetCalloutContent()
    {
        // Detaches the list from this model so it holds no pointer to this object while the
        // destructor runs.
        list.setModel (nullptr);
    }

    std::map<juce::String, bool>& PresetCalloutContent::folderMap()
    {
        return expandedFolders != nullptr ? *expandedFolders : ownExpandedFolders;
    }

    const std::map<juce::String, bool>& PresetCalloutContent::folderMap() const
    {
        return expandedFolders != nullptr ? *expandedFolders : ownExpandedFolders;
    }

    void PresetCalloutContent::setAnchor (int x, int y, int width)
    {
        anchorX = x;
        anchorY = y;
        preferredWidth = width;
    }

    // Row numbers the list passes back are indices into visibleRows, not allRows.
    int PresetCalloutContent::getNumRows()
    {
        return (int) visibleRows.size();
    }

    //==============================================================================
    bool PresetCalloutContent::isFolderExpanded (const PresetListEntry& header) const
    {
        const auto& folders = folderMap();
        // A folder with no entry counts as expanded.
        const auto found = folders.find (folderKey (header));
        return found == folders.end() || found->second;
    }

    void PresetCalloutContent::toggleFolder (const PresetListEntry& header)
    {
        const auto key = folderKey (header);
        // Since C++17 the right side of an assignment is evaluated first, so the state is read
        // before operator[] can insert a false entry for an unseen folder; an unseen folder
        // therefore goes from expanded to collapsed.
        folderMap()[key] = ! isFolderExpanded (header);
        // Read and cleared by rebuildVisibleRows, which scrolls this header to the top.
        lastToggledFolder = key;
        rebuildVisibleRows();
    }

    // Returns an index into visibleRows, or -1 when no preset is flagged current or its folder is
    // collapsed.
    int PresetCalloutContent::firstVisibleCurrentPreset() const
    {
        for (size_t i = 0; i < visibleRows.size(); ++i)
            if (visibleRows[i].kind == PresetListEntry::preset && visibleRows[i].current)
                return (int) i;

        return -1;
    }

    void PresetCalloutContent::selectCurrentPresetOrNothing()
    {
        if (const auto current = firstVisibleCurrentPreset(); current >= 0)
            list.selectRow (current, true, true);
        else
            list.deselectAllRows();
    }

    void PresetCalloutContent::rebuildVisibleRows()
    {
        auto* listViewport = list.getViewport();
        // Taken before the rows change so a rebuild that was not a toggle keeps the list where it
        // was.
        auto viewPosition = listViewport != nullptr ? listViewport->getViewPosition() : juce::Point<int>();

        visibleRows.clear();
        // Starts true so presets above the first header always show; each header then decides for
        // the presets after it, while separators, save and delete rows always show. With [header A
        // collapsed, p1, p2, separator, save] the result is [header A, separator, save].
        auto expanded = true;

        for (const auto& row : allRows)
        {
            if (row.kind == PresetListEntry::folderHeader)
            {
                visibleRows.push_back (row);
                expanded = isFolderExpanded (row);
            }
            else if (row.kind != PresetListEntry::preset || expanded)
            {
                visibleRows.push_back (row);
            }
        }

        // The list learns the new row count before fitToContent sizes content and box from
        // visibleRows.
        list.updateContent();
        fitToContent();

        // After a toggle the toggled header goes to the top: as visible row 3 with 28 px rows it
        // gives y = 84.
        if (lastToggledFolder.isNotEmpty())
        {
            for (size_t i = 0; i < visibleRows.size(); ++i)
            {
                if (visibleRows[i].kind == PresetListEntry::folderHeader && folderKey (visibleRows[i]) == lastToggledFolder)
                {
                    viewPosition.y = (int) i * list.getRowHeight();
                    break;
                }
            }
        }

        // Cleared so the next rebuild keeps the saved position unless another toggle sets it.
        lastToggledFolder.clear();

        if (listViewport != nullptr)
            listViewport->setViewPosition (viewPosition);

        // The selection follows the current preset after every rebuild and is removed when that
        // preset is hidden.
        selectCurrentPresetOrNothing();
        repaint();
    }

    void PresetCalloutContent::fitToContent()
    {
        // The 8 px are the 4 px margin resized leaves around the list on each side.
        const auto height = list.getRowHeight() * juce::jmin ((int) visibleRows.size(), maxRowsShown) + 8;
        // Without setAnchor's width the content keeps its present width.
        const auto width = preferredWidth > 0 ? preferredWidth : getWidth();

        if (getWidth() != width || getHeight() != height)
            setSize (width, height);

        // Before the content sits in a call-out box only its own size changes.
        auto* box = findParentComponentOfClass<juce::CallOutBox>();

        if (box == nullptr)
            return;

        if (box->getWidth() != width || box->getHeight() != height)
            box->setSize (width, height);

        // Anchor coordinates stay -1 until setAnchor is called, and then the box is not moved.
        if (anchorX >= 0 && anchorY >= 0)
            box->setTopLeftPosition (anchorX, anchorY);

        // The box re-places itself around its target after its content changes size; put it back at
        // the anchor once that has happened. A one-shot of this content rather than a free-standing
        // callAfterDelay, which JUCE leaks when the program ends before it fires; the box owns the
        // content, so the one-shot goes when the box goes.
        pendingBox = box;
        pendingAnchor = { anchorX, anchorY };
        // startTimer on a running timer starts its count again, so several fits in quick
        // succession end in one repositioning.
        startTimer (1);
    }

    void PresetCalloutContent::timerCallback()
    {
        // Stopped first so the timer acts once per fitToContent.
        stopTimer();

        // The SafePointer is null once the box has been deleted, and then nothing is moved.
        if (auto* box = pendingBox.getComponent())
            if (pendingAnchor.x >= 0 && pendingAnchor.y >= 0)
                box->setTopLeftPosition (pendingAnchor);
    }

    //==============================================================================
    void PresetCalloutContent::resized()
    {
        // Clamped so a content smaller than 8 px gives the list zero size rather than negative
        // bounds.
        list.setBounds (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 8));

        // Only the first resize after a constructor that found a visible current preset scrolls;
        // later resizes just lay out.
        if (! scrollToCurrentPending)
            return;

        scrollToCurrentPending = false;
        const auto current = firstVisibleCurrentPreset();

        if (current < 0)
            return;

        list.selectRow (current, true, true);

        if (auto* listViewport = list.getViewport())
            listViewport->setViewPosition (listViewport->getViewPositionX(), juce::jmax (0, current - 1) * list.getRowHeight());
    }

    void PresetCalloutContent::paint (juce::Graphics& g)
    {
        auto style = accentPanelStyle (juce::Colour::fromString ("FF4C4C4C"));
        style.cornerRadius = 12.0f;
        drawStandardPanel (g, getLocalBounds().toFloat(), style);
    }

    void PresetCalloutContent::paintListBoxItem (int rowNumber, juce::Graphics& g, int w, int h, bool rowIsSelected)
    {
        // Row numbers outside visibleRows paint nothing.
        if (rowNumber < 0 || rowNumber >= (int) visibleRows.size())
            return;

        const auto& row = visibleRows[(size_t) rowNumber];
        const juce::Rectangle<float> plate (4.0f, 2.0f, (float) juce::jmax (0, w - 8), (float) juce::jmax (0, h - 4));

        // The current preset is always plated, whether selected or not; the save row only while
        // selected; the delete row only while selected and allowed.
        const auto highlighted = (row.kind == PresetListEntry::preset && row.current) || (rowIsSelected && row.kind == PresetListEntry::saveRow) || (rowIsSelected && row.kind == PresetListEntry::deleteRow && canDelete);

        if (highlighted)
        {
            g.setColour (highlightColour);
            g.fillRoundedRectangle (plate, 12.0f);
        }
        else if (isActionRow (row.kind) && rowNumber == list.getHoveredRow())
        {
            g.setColour (hoverColour);
            g.fillRoundedRectangle (plate, 12.0f);
        }

        // t is the text width, leaving 20 px; headers further reserve up to 26 px of it for the
        // icon. With w = 300, t = 280, the label gets 254 px and the 20 px icon sits at x = 270.
        const auto t = juce::jmax (0, w - 20);
        const auto fullHeight = juce::jmax (0, h);

        switch (row.kind)
        {
            case PresetListEntry::folderHeader:
            {
                g.setFont (UiFonts::montserratBold (18.0f));
                g.setColour (textColour);
                g.drawText (row.label, 10, 0, t - juce::jmin (t, 26), fullHeight, juce::Justification::centredLeft, true);
                drawFolderIcon (g, (float) (t - 10), 6.0f, 20.0f, (float) juce::jmax (0, h - 12),
                                isFolderExpanded (row) ? 0.9f : 0.45f);
                break;
            }

            case PresetListEntry::preset:
            {
                g.setFont (UiFonts::montserratMediumWithFallback (17.0f));
                g.setColour (textColour);

                if (row.current)
                {
                    // The tick column is at most 16 px: the tick is m - 4 = 12 px wide and the
                    // label starts at m + 10 = 26.
                    const auto m = juce::jmin (t, 16);
                    drawTickMark (g, 12.0f, 6.0f, (float) juce::jmax (0, m - 4), (float) juce::jmax (0, h - 12));
                    g.drawText ("  " + row.label, m + 10, 0, t - m, fullHeight, juce::Justification::centredLeft, true);
                }
                else
                {
                    // Without a tick the label is padded with seven spaces and starts at x = 10.
                    g.drawText ("       " + row.label, 10, 0, t, fullHeight, juce::Justification::centredLeft, true);
                }

                break;
            }

            case PresetListEntry::separator:
                g.setColour (juce::Colours::black);
                g.drawLine (8.0f, (float) (h / 2), (float) (w - 8), (float) (h / 2), 1.0f);
                break;

            case PresetListEntry::saveRow:
                g.setFont (UiFonts::montserratMediumWithFallback (17.0f));
                g.setColour (textColour);
                g.drawText ("Save Preset", 10, 0, t, fullHeight, juce::Justification::centredLeft, true);
                break;

            case PresetListEntry::deleteRow:
                g.setFont (UiFonts::montserratMediumWithFallback (17.0f));
                // When deleting is not allowed the text is drawn in the dark highlight colour.
                g.setColour (canDelete ? textColour : highlightColour);
                g.drawText ("Delete Current Preset", 10, 0, t, fullHeight, juce::Justification::centredLeft, true);
                break;

            default:
                break;
        }
    }

    void PresetCalloutContent::drawTickMark (juce::Graphics& g, float x, float y, float w, float h)
    {
        juce::Path tick;
        // The tick's three points are fractions of the given box, so it scales with w and h.
        tick.startNewSubPath (x + 0.15f * w, y + 0.55f * h);
        tick.lineTo (x + 0.4f * w, y + 0.8f * h);
        tick.lineTo (x + 0.85f * w, y + 0.2f * h);

        g.setColour (juce::Colours::white);
        g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void PresetCalloutContent::drawFolderIcon (juce::Graphics& g, float x, float y, float w, float h, float alpha)
    {
        // Nothing is built when painting is clipped away entirely.
        if (g.isClipEmpty())
            return;

        const auto s = juce::jmin (w, h);
        const auto left = x + (w - s) / 2.0f;
        const auto top = y + (h - s) / 2.0f;
        // Corner radius is 18% of the icon's side, capped at 3 px: a side of 16 gives 2.88, a side
        // of 20 gives 3.
        const auto r = juce::jmin (0.18f * s, 3.0f);
        // The tab runs from 0.18 s down to tabBottom at 0.33 s; the body below it has rounded
        // corners of radius r.
        const auto tabBottom = top + 0.33f * s;

        juce::Path folder;
        folder.startNewSubPath (left + r, tabBottom);
        folder.lineTo (left + 0.1f * s, tabBottom);
        folder.lineTo (left + 0.2f * s, top + 0.18f * s);
        folder.lineTo (left + 0.65f * s, top + 0.18f * s);
        folder.lineTo (left + 0.75f * s, tabBottom);
        folder.lineTo (left + s - r, tabBottom);
        folder.quadraticTo (left + s, tabBottom, left + s, tabBottom + r);
        folder.lineTo (left + s, top + s - r);
        folder.quadraticTo (left + s, top + s, left + s - r, top + s);
        folder.lineTo (left + r, top + s);
        folder.quadraticTo (left, top + s, left, top + s - r);
        folder.lineTo (left, tabBottom + r);
        folder.quadraticTo (left, tabBottom, left + r, tabBottom);

        g.setColour (juce::Colours::white.withAlpha (alpha));
        g.strokePath (folder, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    //==============================================================================
    void PresetCalloutContent::dismiss (juce::Component::SafePointer<PresetCalloutContent> content)
    {
        // The callback is copied into a local before it runs, so it stays alive even if calling it
        // deletes the content; a content already gone does nothing.
        if (auto* c = content.getComponent())
            if (auto callback = c->onDismiss)
                callback();
    }

    void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent&)
    {
        if (row < 0 || row >= (int) visibleRows.size())
            return;

        // A copy: toggling rebuilds visibleRows, and a callback may delete this content.
        const auto entry = visibleRows[(size_t) row];
        // Checked by dismiss after each callback, which may have deleted this content.
        const juce::Component::SafePointer<PresetCalloutContent> safeThis (this);

        switch (entry.kind)
        {
            case PresetListEntry::folderHeader:
                toggleFolder (entry);
                // Also clears the current-preset selection the rebuild just made; the current
                // preset keeps its plate, which paintListBoxItem draws from row.current.
                list.deselectAllRows();
                break;

            case PresetListEntry::separator:
                list.deselectAllRows();
                break;

            case PresetListEntry::preset:
                list.selectRow (row, true, true);

                // The preset's id comes from the copied entry, which stays valid whatever the
                // callback does.
                if (auto choose = onChoose)
                    choose (entry.id);

                dismiss (safeThis);
                break;

            case PresetListEntry::saveRow:
                if (auto save = onSave)
                    save();

                dismiss (safeThis);
                break;

            case PresetListEntry::deleteRow:
                // The box is dismissed even when deleting is not allowed and onDelete is not
                // called.
                if (canDelete)
                    if (auto remove = onDelete)
                        remove();

                dismiss (safeThis);
                break;

            default:
                break;
        }
    }
} // namespace VelquinDialog
