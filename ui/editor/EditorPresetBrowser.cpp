// The preset browser: the list of presets that the preset name opens in a call-out box under
// the preset bar, with its reopen block and the hover lock it puts on the three bar buttons.
#include "ui/editor/QelAudioProcessorEditor.h"

#include "ui/toolkit/UiClock.h"

namespace
{
    constexpr int reopenBlockMs = 220;
    constexpr int gapBelowDisplay = 6;

    const juce::Identifier menuHoverLock ("menuHoverLock");
} // namespace

//==============================================================================
void QelAudioProcessorEditor::togglePresetBrowser()
{
    // A closing editor opens no browser, and a click during closing does not close one either.
    if (isClosing)
        return;

    // The click that finds the browser open closes it and starts the reopen block, so the rest of
    // the same gesture cannot open it again at once.
    if (presetBrowserBox != nullptr)
    {
        closePresetBrowser();
        blockPresetBrowserReopen();
        return;
    }

    // Inside the block window the click does nothing at all; it neither opens the browser nor
    // extends the block.
    if (! isPresetBrowserReopenBlocked())
        showPresetBrowser();
}

// A click on the preset name that closes the browser must not reopen it with the same gesture.
void QelAudioProcessorEditor::blockPresetBrowserReopen()
{
    // The block ends at the current clock reading plus reopenBlockMs: closed at 1000, the browser
    // can open again from 1220 on.
    presetBrowserReopenTime = UiClock::now() + (juce::uint32) reopenBlockMs;
}

bool QelAudioProcessorEditor::isPresetBrowserReopenBlocked() const
{
    // Strictly before the stored time counts as blocked, so at 1219 the click is refused and at
    // 1220 it is honoured.
    return UiClock::now() < presetBrowserReopenTime;
}

// The rows come out in a fixed order: each catalogue folder as a header followed by its presets,
// then any uncategorised presets under a "User" header, then the separator, save row and delete
// row.
std::vector<PresetListEntry> QelAudioProcessorEditor::buildPresetBrowserRows()
{
    if (! presetListScanned)
        scanPresets();

    const auto view = PresetCatalogue::buildBrowserView (presetList);
    const auto liveId = slotCopies.slotPresetIdCopy (liveSlot());

    std::vector<PresetListEntry> rows;
    // Reserving only sets capacity; a catalogue with more rows still fits.
    rows.reserve (256);

    // The live preset is marked only where its id matches exactly, letter case included.
    for (const auto& [folder, presets] : view.folders)
    {
        // A header keeps the folder name as its id and shows it upper-cased.
        rows.push_back ({ PresetListEntry::folderHeader, folder, folder.toUpperCase(), false });

        for (const auto& preset : presets)
            rows.push_back ({ PresetListEntry::preset, preset.id, preset.name, preset.id == liveId });
    }

    if (! view.uncategorised.empty())
    {
        // Uncategorised presets show their id as their name, as they carry no catalogue name in
        // this row.
        rows.push_back ({ PresetListEntry::folderHeader, "User", "USER", false });

        for (const auto& preset : view.uncategorised)
            rows.push_back ({ PresetListEntry::preset, preset.id, preset.id, preset.id == liveId });
    }

    // The three closing rows are added even when the catalogue is empty, so save and delete stay
    // reachable.
    rows.push_back ({ PresetListEntry::separator, {}, {}, false });
    rows.push_back ({ PresetListEntry::saveRow, {}, {}, false });
    rows.push_back ({ PresetListEntry::deleteRow, {}, {}, false });
    return rows;
}

void QelAudioProcessorEditor::showPresetBrowser()
{
    // The state menu goes first, so it and the browser are never open together.
    closeStateMenu();

    if (isClosing)
        return;

    auto rows = buildPresetBrowserRows();
    // Delete is offered only when the live slot's id is not a factory id; an empty id passes this
    // check as well.
    const auto canDelete = ! PresetCatalogue::isFactoryPresetId (slotCopies.slotPresetIdCopy (liveSlot()));

    // Every callback may run after the editor has gone, so each one checks this pointer before
    // using it.
    juce::Component::SafePointer<QelAudioProcessorEditor> safeThis (this);

    auto content = std::make_unique<VelquinDialog::PresetCalloutContent> (
        std::move (rows),
        [safeThis] (const juce::String& id)
        {
            if (safeThis != nullptr)
                safeThis->loadListedPreset (id);
        },
        [safeThis]
        {
            if (safeThis == nullptr)
                return;

            // Save and delete close the browser before their dialog opens.
            if (safeThis->presetBrowserBox != nullptr)
                safeThis->closePresetBrowser();

            safeThis->showSavePresetDialog();
        },
        [safeThis]
        {
            if (safeThis == nullptr)
                return;

            if (safeThis->presetBrowserBox != nullptr)
                safeThis->closePresetBrowser();

            safeThis->showDeletePresetDialog();
        },
        canDelete,
        &folderExpansion,
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->closePresetBrowser();
        });

    // The three bar buttons are locked and driven to full hover while the box is open;
    // closePresetBrowser and clearMenuHoverLock undo both.
    setMenuHoverLock (true);

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->animateHoverTo (1.0f);

    // The box spans from the left edge of "<" to the right edge of ">", starting gapBelowDisplay
    // pixels under the preset name.
    const auto x = prevPresetButton.getX();
    const auto y = presetDisplay.getBottom() + gapBelowDisplay;
    const auto width = nextPresetButton.getRight() - x;

    // The content sizes itself from the rows it shows and keeps the box at its anchor.
    auto* browser = content.get();
    browser->setAnchor (x, y, width);
    browser->fitToContent();

    const auto place = [browser] (juce::CallOutBox&)
    { browser->fitToContent(); };

    // The box is recorded in presetBrowserBox, which togglePresetBrowser and the other paths test
    // to know whether the browser is open.
    calloutBoxes->launchCalloutBox (std::move (content), { x, y, width, 1 }, place, presetBrowserBox);
    updateOverlayOrder();
}

void QelAudioProcessorEditor::closePresetBrowser()
{
    // When closesOnMessageThread returns false, nothing more runs here.
    if (! closesOnMessageThread (&QelAudioProcessorEditor::closePresetBrowser))
        return;

    if (auto* box = presetBrowserBox.getComponent())
    {
        // The box's running animation is cancelled and it is moved to its final position before it
        // is released.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        calloutBoxes->releaseCalloutBox (*box);
    }

    // Cleared even when the box had already gone, so later open checks see the browser as closed.
    presetBrowserBox = nullptr;
    setMenuHoverLock (false);

    // A closing editor only repaints the three buttons and starts no hover animation.
    if (isClosing)
    {
        prevPresetButton.repaint();
        presetDisplay.repaint();
        nextPresetButton.repaint();
    }
    else
    {
        refreshPresetBarHover();
    }
}

void QelAudioProcessorEditor::clearMenuHoverLock()
{
    // A box that is still on screen keeps the lock; only a hidden or deleted box lets it go.
    if (auto* box = presetBrowserBox.getComponent())
        if (box->isShowing())
            return;

    setMenuHoverLock (false);
    refreshPresetBarHover();
}

void QelAudioProcessorEditor::refreshPresetBarHover()
{
    // Compared in screen coordinates: with the pointer over ">", only "<" and the preset name fade
    // to zero and ">" keeps its hover.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (! button->getScreenBounds().contains (mouse))
            button->animateHoverTo (0.0f);
}

void QelAudioProcessorEditor::setMenuHoverLock (bool locked)
{
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->getProperties().set (menuHoverLock, locked);
}
