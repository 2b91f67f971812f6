#include "ui/editor/slots/SlotControls.h"

#include "state/slots/CompareSlotIndex.h"
#include "state/slots/SlotBlob.h"
#include "ui/editor/common/MessageThreadCall.h"
#include "ui/editor/slots/StateClipboard.h"
#include "ui/toolkit/StateMenu.h"

namespace
{
    constexpr int slotSwitchDirtySuppressMs = 60;
    constexpr int menuFadeMs = 150;
    constexpr int menuWidth = 160;
    constexpr int menuHeight = 128;
    constexpr int menuLift = 12;

    template <typename Callback, typename... Args>
    void callIfSet (const Callback& callback, Args... args)
    {
        if (callback != nullptr)
            callback (args...);
    }
} // namespace

//==============================================================================
SlotControls::SlotControls (CompareSlots& slots, SlotCopies& copies, ClickFlash& flash, CalloutBoxes& boxes,
                            juce::Component& parentComponent, const bool& closing, const juce::Font& barFont)
    : slotAButton ("A", barFont)
    , slotBButton ("B", barFont)
    , compareSlots (slots)
    , slotCopies (copies)
    , clickFlash (flash)
    , calloutBoxes (boxes)
    , parent (parentComponent)
    , isClosing (closing)
{
    // A close posted from another thread finds this object through a weak reference; made here,
    // on the message thread, the reference's shared part exists before any other thread needs it.
    const juce::WeakReference<SlotControls> madeOnTheMessageThread (this);

    slotAButton.setComponentID ("slotAButton");
    slotBButton.setComponentID ("slotBButton");

    slotAButton.setSelected (compareSlots.liveSlot() == 0);
    slotBButton.setSelected (compareSlots.liveSlot() == 1);

    slotAButton.onRightClick = [this] (const juce::MouseEvent&)
    { showStateMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&)
    { showStateMenu (1, slotBButton); };
}

SlotControls::~SlotControls()
{
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;

    // The parent closes the menu itself while its call-out look-and-feel still exists; this is
    // for a menu still open when the part goes on its own.
    closeStateMenu();
}

bool SlotControls::handleClick (juce::Button& button)
{
    if (&button == &slotAButton)
        selectSlot (0);
    else if (&button == &slotBButton)
        selectSlot (1);
    else
        return false;

    return true;
}

//==============================================================================
void SlotControls::selectSlot (int slot)
{
    slotCopies.suppressDirtyDisplay (slotSwitchDirtySuppressMs);

    if (clampSlot (slot) == 0)
        compareSlots.switchToA();
    else
        compareSlots.switchToB();

    const auto live = compareSlots.liveSlot();
    slotAButton.setSelected (live == 0);
    slotBButton.setSelected (live == 1);

    callIfSet (syncSlotFromProcessor, live);
    callIfSet (refreshPresetDisplay);
}

void SlotControls::copyLiveSlotToOther()
{
    const auto live = compareSlots.liveSlot();
    copySlot (live, 1 - live);
}

bool SlotControls::copySlot (int from, int to)
{
    if (! compareSlots.copySlot (from, to))
        return false;

    pullSlotFromProcessor (to);
    flashSlotButton (to);
    return true;
}

//==============================================================================
void SlotControls::showStateMenu (int slot, juce::Component& anchor)
{
    if (isClosing)
        return;

    slot = clampSlot (slot);

    // Any earlier box goes, also one that is not showing (hidden by JUCE and not yet deleted, or
    // over a parent that is not on screen): kept, it would still call the parent as its listener
    // after the parent has gone.
    if (stateMenuBox != nullptr)
        closeStateMenu();

    callIfSet (closePresetBrowser);

    const auto pasteEnabled = SlotBlob::holdsLiveTypeTree (getStateClipboard().read().state);
    const auto other = 1 - slot;

    // Each item does nothing once this part has gone.
    const juce::WeakReference<SlotControls> weakThis (this);

    auto menu = std::make_unique<VelquinDialog::VelquinStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A",
        pasteEnabled,
        [weakThis, slot, other]
        {
            if (auto* controls = weakThis.get())
                controls->copySlot (slot, other);
        },
        [weakThis, slot]
        {
            if (auto* controls = weakThis.get(); controls != nullptr && controls->copySlotToClipboard (slot))
                controls->flashSlotButton (slot);
        },
        [weakThis, slot]
        {
            if (auto* controls = weakThis.get(); controls != nullptr && controls->pasteSlotFromClipboard (slot))
                controls->flashSlotButton (slot);
        },
        [weakThis, slot]
        {
            if (auto* controls = weakThis.get())
                controls->resetSlot (slot);
        },
        [weakThis]
        {
            if (auto* controls = weakThis.get())
                controls->closeStateMenu();
        });

    menu->setSize (menuWidth, menuHeight);

    const auto target = parent.getLocalArea (&anchor, anchor.getLocalBounds()).translated (0, -menuLift);

    // JUCE 7 places the box anew only when asked, as it is without its arrow border now.
    const auto place = [this, target] (juce::CallOutBox& box)
    { box.updatePosition (target, parent.getLocalBounds()); };

    calloutBoxes.launchCalloutBox (std::move (menu), target, place, stateMenuBox);
    callIfSet (updateOverlayOrder);
}

void SlotControls::closeStateMenu()
{
    const auto onMessageThread = MessageThreadCall::isMessageThreadElsePost (
        isClosing,
        [weakThis = juce::WeakReference<SlotControls> (this)]
        {
            if (auto* controls = weakThis.get())
                controls->closeStateMenu();
        });

    if (! onMessageThread)
        return;

    if (auto* box = stateMenuBox.getComponent())
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        animator.cancelAnimation (box, false);

        // What fades is a picture of the menu, which lets every click through; the box itself
        // closes at once, so it neither holds the next click nor outlives the parent with the
        // parent's look-and-feel. A closing parent shows no fade.
        if (! isClosing && box->isShowing())
            animator.animateComponent (box, box->getBounds(), 0.0f, menuFadeMs, true, 1.0, 1.0);

        calloutBoxes.releaseCalloutBox (*box);
    }

    stateMenuBox = nullptr;
}

void SlotControls::forgetStateMenuBox (juce::Component& deleted)
{
    if (&deleted == stateMenuBox.getComponent())
        stateMenuBox = nullptr;
}

//==============================================================================
bool SlotControls::copySlotToClipboard (int slot)
{
    SlotRecord record;

    if (! compareSlots.getSlotRecord (slot, record))
        return false;

    getStateClipboard().replace (record);
    return true;
}

bool SlotControls::pasteSlotFromClipboard (int slot)
{
    slot = clampSlot (slot);

    // The slots refuse anything that is not a blob of the live tree's type, as the menu did when
    // it offered the paste.
    if (! compareSlots.setSlotRecord (slot, getStateClipboard().read()))
        return false;

    pullSlotFromProcessor (slot);
    return true;
}

bool SlotControls::resetSlot (int slot)
{
    if (! compareSlots.resetSlotToDefaults (slot))
        return false;

    pullSlotFromProcessor (slot);
    flashSlotButton (slot);
    return true;
}

void SlotControls::pullSlotFromProcessor (int slot)
{
    slotCopies.adoptSlotStatus (slot);
    callIfSet (refreshPresetDisplay);
}

void SlotControls::flashSlotButton (int slot)
{
    clickFlash.flashButton (slot == 0 ? &slotAButton : &slotBButton, 0.4f, 2);
}
