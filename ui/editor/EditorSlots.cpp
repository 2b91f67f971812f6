// The compare-slot controls: A and B, the state menu behind a right click on them, and the
// process-wide clipboard that carries a slot from one plug-in instance to another.
#include "ui/editor/QelAudioProcessorEditor.h"

#include "state/slots/CompareSlotIndex.h"
#include "state/slots/SlotBlob.h"
#include "ui/toolkit/StateMenu.h"

namespace
{
    constexpr int slotSwitchDirtySuppressMs = 60;
    constexpr int menuFadeMs = 150;
    constexpr int menuWidth = 160;
    constexpr int menuHeight = 128;
    constexpr int menuLift = 12;
} // namespace

//==============================================================================
void QelAudioProcessorEditor::selectSlot (int slot)
{
    slotCopies.suppressDirtyDisplay (slotSwitchDirtySuppressMs);

    if (clampSlot (slot) == 0)
        compareSlots.switchToA();
    else
        compareSlots.switchToB();

    const auto live = liveSlot();
    slotAButton.setSelected (live == 0);
    slotBButton.setSelected (live == 1);

    syncSlotFromProcessor (live);
    refreshPresetDisplay();
}

void QelAudioProcessorEditor::copyLiveSlotToOther()
{
    const auto live = liveSlot();
    const auto other = 1 - live;

    if (compareSlots.copySlot (live, other))
    {
        pullSlotFromProcessor (other);
        flashSlotButton (other);
    }
}

//==============================================================================
void QelAudioProcessorEditor::showStateMenu (int slot, juce::Component& anchor)
{
    if (isClosing)
        return;

    slot = clampSlot (slot);

    // Any earlier box goes, also one that is not showing (hidden by JUCE and not yet deleted, or
    // in an editor that is not on screen): kept, it would still call this editor as its listener
    // after the editor has gone.
    if (stateMenuBox != nullptr)
        closeStateMenu();

    if (presetBrowserBox != nullptr)
    {
        closePresetBrowser();
        presetBrowserBox = nullptr;
    }

    const auto pasteEnabled = SlotBlob::holdsLiveTypeTree (getStateClipboard().read().state);
    const auto other = 1 - slot;

    juce::Component::SafePointer<QelAudioProcessorEditor> safeThis (this);

    auto menu = std::make_unique<VelquinDialog::VelquinStateMenu> (
        slot == 0 ? "Copy A to B" : "Copy B to A",
        pasteEnabled,
        [safeThis, slot, other]
        {
            if (safeThis != nullptr && safeThis->compareSlots.copySlot (slot, other))
            {
                safeThis->pullSlotFromProcessor (other);
                safeThis->flashSlotButton (other);
            }
        },
        [safeThis, slot]
        {
            if (safeThis != nullptr && safeThis->copySlotToClipboard (slot))
                safeThis->flashSlotButton (slot);
        },
        [safeThis, slot]
        {
            if (safeThis != nullptr && safeThis->pasteSlotFromClipboard (slot))
                safeThis->flashSlotButton (slot);
        },
        [safeThis, slot]
        {
            if (safeThis != nullptr && safeThis->compareSlots.resetSlotToDefaults (slot))
            {
                safeThis->pullSlotFromProcessor (slot);
                safeThis->flashSlotButton (slot);
            }
        },
        [safeThis]
        {
            if (safeThis != nullptr)
                safeThis->closeStateMenu();
        });

    menu->setSize (menuWidth, menuHeight);

    const auto target = getLocalArea (&anchor, anchor.getLocalBounds()).translated (0, -menuLift);

    // JUCE 7 places the box anew only when asked, as it is without its arrow border now.
    const auto place = [this, target] (juce::CallOutBox& box)
    { box.updatePosition (target, getLocalBounds()); };

    calloutBoxes->launchCalloutBox (std::move (menu), target, place, stateMenuBox);
    updateOverlayOrder();
}

void QelAudioProcessorEditor::closeStateMenu()
{
    if (! closesOnMessageThread (&QelAudioProcessorEditor::closeStateMenu))
        return;

    if (auto* box = stateMenuBox.getComponent())
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        animator.cancelAnimation (box, false);

        // What fades is a picture of the menu, which lets every click through; the box itself
        // closes at once, so it neither holds the next click nor outlives the editor with the
        // editor's look-and-feel. A closing editor shows no fade.
        if (! isClosing && box->isShowing())
            animator.animateComponent (box, box->getBounds(), 0.0f, menuFadeMs, true, 1.0, 1.0);

        calloutBoxes->releaseCalloutBox (*box);
    }

    stateMenuBox = nullptr;
}

//==============================================================================
bool QelAudioProcessorEditor::copySlotToClipboard (int slot)
{
    SlotRecord record;

    if (! compareSlots.getSlotRecord (slot, record))
        return false;

    getStateClipboard().replace (record);
    return true;
}

bool QelAudioProcessorEditor::pasteSlotFromClipboard (int slot)
{
    slot = clampSlot (slot);

    // The slots refuse anything that is not a blob of the live tree's type, as the menu did when
    // it offered the paste.
    if (! compareSlots.setSlotRecord (slot, getStateClipboard().read()))
        return false;

    pullSlotFromProcessor (slot);
    return true;
}

void QelAudioProcessorEditor::pullSlotFromProcessor (int slot)
{
    slotCopies.adoptSlotStatus (slot);
    refreshPresetDisplay();
}
