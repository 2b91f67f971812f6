// The preset browser: the list of presets that the preset name opens in a call-out box under
// the preset bar, with its reopen block and the hover lock it puts on the three bar buttons.
#include "ui/editor/presets/PresetBrowser.h"

#include "state/slots/CompareSlots.h"
#include "ui/editor/common/MessageThreadCall.h"
#include "ui/toolkit/UiClock.h"

namespace
{
    // 220 ms on UiClock: a close at time 1000 stores 1220, so an open asked at 1219 is ignored and
    // one at 1220 goes through.
    constexpr int reopenBlockMs = 220;
    // Pixels between the bottom of the preset name and the top of the box.
    constexpr int gapBelowDisplay = 6;

    // Set on each of the three bar buttons while the browser holds their hover; only
    // setMenuHoverLock writes it.
    const juce::Identifier menuHoverLock ("menuHoverLock");

    // Runs an optional callback; an empty std::function is skipped.
    void call (const std::function<void()>& callback)
    {
        if (callback != nullptr)
            callback();
    }
} // namespace

PresetBrowser::PresetBrowser (CompareSlots& slots, SlotCopies& copies, PresetList& list, CalloutBoxes& boxes,
                              BarButton& previous, BarButton& name, BarButton& next, const bool& closing)
    : compareSlots (slots)
    , slotCopies (copies)
    , presetList (list)
    , calloutBoxes (boxes)
    , prevPresetButton (previous)
    , presetDisplay (name)
    , nextPresetButton (next)
    , isClosing (closing)
{
    // The weak reference's shared part is made here, on the message thread: closePresetBrowser
    // takes one on whatever thread asks for the close.
    juce::WeakReference<PresetBrowser> { this };
}

PresetBrowser::~PresetBrowser()
{
    // Closing here sends the box through calloutBoxes and drops the buttons' lock before the
    // references this browser holds go away.
    closeIfOpen();
}

bool PresetBrowser::handleClick (juce::Button& button)
{
    // Only the preset name belongs to the browser; "<" and ">" are left to the preset bar.
    if (&button != &presetDisplay)
        return false;

    togglePresetBrowser();
    return true;
}

//==============================================================================
void PresetBrowser::togglePresetBrowser()
{
    // Once the window is closing, a click neither opens nor closes the browser.
    if (isClosing)
        return;

    if (presetBrowserBox != nullptr)
    {
        closePresetBrowser();
        blockPresetBrowserReopen();
        return;
    }

    // An open asked inside the block does nothing; it is not put off until the block ends.
    if (! isPresetBrowserReopenBlocked())
        showPresetBrowser();
}

// A click on the preset name that closes the browser must not reopen it with the same gesture.
void PresetBrowser::blockPresetBrowserReopen()
{
    presetBrowserReopenTime = UiClock::now() + (juce::uint32) reopenBlockMs;
}

bool PresetBrowser::isPresetBrowserReopenBlocked() const
{
    // Strict less-than: at exactly the stored time the block has ended.
    return UiClock::now() < presetBrowserReopenTime;
}

std::vector<PresetListEntry> PresetBrowser::buildPresetBrowserRows()
{
    // ensureScanned comes first so that entries() is not read before any scan has run.
    presetList.ensureScanned();

    const auto view = PresetCatalogue::buildBrowserView (presetList.entries());
    const auto liveId = slotCopies.slotPresetIdCopy (compareSlots.liveSlot());

    std::vector<PresetListEntry> rows;
    // Only a capacity hint; more rows just grow the vector.
    rows.reserve (256);

    // The live preset is marked only where its id matches exactly, letter case included.
    for (const auto& [folder, presets] : view.folders)
    {
        // Header rows carry the folder name as their id and its upper-case form as their label,
        // e.g. "Bass" shows as "BASS"; they are never marked live.
        rows.push_back ({ PresetListEntry::folderHeader, folder, folder.toUpperCase(), false });

        for (const auto& preset : presets)
            rows.push_back ({ PresetListEntry::preset, preset.id, preset.name, preset.id == liveId });
    }

    if (! view.uncategorised.empty())
    {
        // Ids without a folder go under a "User" header, labelled by their whole id, since they
        // have no separate name.
        rows.push_back ({ PresetListEntry::folderHeader, "User", "USER", false });

        for (const auto& preset : view.uncategorised)
            rows.push_back ({ PresetListEntry::preset, preset.id, preset.id, preset.id == liveId });
    }

    // Separator, Save and Delete end every list, even one with no presets.
    rows.push_back ({ PresetListEntry::separator, {}, {}, false });
    rows.push_back ({ PresetListEntry::saveRow, {}, {}, false });
    rows.push_back ({ PresetListEntry::deleteRow, {}, {}, false });
    return rows;
}

void PresetBrowser::showPresetBrowser()
{
    // onOpening runs before the flag is read, so a window that starts closing during that callback
    // stops the opening here.
    call (onOpening);

    if (isClosing)
        return;

    auto rows = buildPresetBrowserRows();
    // Delete is offered only when the live id is not a factory id, e.g. "User/Mine" or a bare
    // "Mine".
    const auto canDelete = ! PresetCatalogue::isFactoryPresetId (slotCopies.slotPresetIdCopy (compareSlots.liveSlot()));

    // The content lives in the box, which JUCE may delete after this browser has gone.
    juce::WeakReference<PresetBrowser> weakThis (this);

    auto content = std::make_unique<VelquinDialog::PresetCalloutContent> (
        std::move (rows),
        [weakThis] (const juce::String& id)
        {
            // Each callback goes through the weak reference, so a row clicked after this browser
            // was deleted does nothing.
            if (auto* browser = weakThis.get(); browser != nullptr && browser->onPresetChosen != nullptr)
                browser->onPresetChosen (id);
        },
        [weakThis]
        {
            if (auto* browser = weakThis.get())
            {
                // closeIfOpen leaves the browser itself alive, so browser is still valid for the
                // callback that follows.
                browser->closeIfOpen();
                call (browser->onSaveChosen);
            }
        },
        [weakThis]
        {
            if (auto* browser = weakThis.get())
            {
                browser->closeIfOpen();
                call (browser->onDeleteChosen);
            }
        },
        canDelete,
        &folderExpansion,
        [weakThis]
        {
            // The content's own close request takes the normal close path but sets no reopen
            // block, unlike a click on the name.
            if (auto* browser = weakThis.get())
                browser->closePresetBrowser();
        });

    // The lock and full hover keep all three buttons lit while the box is open.
    setMenuHoverLock (true);

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->animateHoverTo (1.0f);

    // The box spans the whole bar, from the left edge of "<" to the right edge of ">": "<" at x 10
    // and ">" ending at 310 give a width of 300, placed 6 px under the name.
    const auto x = prevPresetButton.getX();
    const auto y = presetDisplay.getBottom() + gapBelowDisplay;
    const auto width = nextPresetButton.getRight() - x;

    // The content sizes itself from the rows it shows and keeps the box at its anchor.
    auto* browser = content.get();
    browser->setAnchor (x, y, width);
    browser->fitToContent();

    const auto place = [browser] (juce::CallOutBox&)
    { browser->fitToContent(); };

    // The anchor is a rectangle one pixel high; place runs fitToContent again with each box it is
    // given.
    calloutBoxes.launchCalloutBox (std::move (content), { x, y, width, 1 }, place, presetBrowserBox);
    call (onShown);
}

void PresetBrowser::closePresetBrowser()
{
    // Off the message thread this call returns at once and the lambda makes the later call through
    // a weak reference, so a browser gone by then is skipped.
    const auto onMessageThread = MessageThreadCall::isMessageThreadElsePost (isClosing, [weakThis = juce::WeakReference<PresetBrowser> (this)]
                                                                             {
                                                                                 if (auto* browser = weakThis.get())
                                                                                     browser->closePresetBrowser(); });

    if (! onMessageThread)
        return;

    if (auto* box = presetBrowserBox.getComponent())
    {
        // A running animation of the box is stopped, with the box moved to its final position,
        // before calloutBoxes releases it.
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        calloutBoxes.releaseCalloutBox (*box);
    }

    // Cleared even when the box was already gone, so the next toggle opens instead of closing.
    presetBrowserBox = nullptr;
    setMenuHoverLock (false);

    // While the window is closing the buttons only repaint; no hover fade is started.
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

void PresetBrowser::closeIfOpen()
{
    if (presetBrowserBox != nullptr)
        closePresetBrowser();
}

//==============================================================================
void PresetBrowser::calloutBeingDeleted (juce::Component& box)
{
    // Every call-out's deletion lands here; only the browser's own box is forgotten, but the lock
    // check runs for all of them.
    if (&box == presetBrowserBox.getComponent())
        presetBrowserBox = nullptr;

    clearMenuHoverLock();
}

void PresetBrowser::clearMenuHoverLock()
{
    // While the browser's box is still showing, another box going away leaves the lock in place.
    if (auto* box = presetBrowserBox.getComponent())
        if (box->isShowing())
            return;

    setMenuHoverLock (false);
    refreshPresetBarHover();
}

void PresetBrowser::refreshPresetBarHover()
{
    // Buttons under the mouse keep their hover; the position is rounded to whole screen pixels
    // before the test.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();

    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        if (! button->getScreenBounds().contains (mouse))
            button->animateHoverTo (0.0f);
}

void PresetBrowser::setMenuHoverLock (bool locked)
{
    for (auto* button : { &prevPresetButton, &presetDisplay, &nextPresetButton })
        button->getProperties().set (menuHoverLock, locked);
}
