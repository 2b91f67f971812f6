#pragma once

#include "state/slots/CompareSlots.h"
#include "ui/editor/common/CalloutBoxes.h"
#include "ui/editor/common/ClickFlash.h"
#include "ui/editor/common/SlotCopies.h"
#include "ui/toolkit/BarButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The compare-slot controls: A and B, the state menu a right click on either opens (copy to the
    other slot, copy to and paste from the process-wide clipboard, reset), and the double flash
    over a slot's button after one of those changed it.

    A and B are children of the parent the menu opens over, added there by that parent (so it
    decides their place among its children); this part gives them their names, their selection
    and their right click. The state menu is a call-out box over the same parent.

    What lies outside the slots (the preset name the parent shows, the preset browser, the
    stacking of the parent's layers) is reached through the callbacks below; an unset callback
    is skipped.

    Message thread, except closeStateMenu, which any thread may call. */
class SlotControls
{
public:
    /** parent: the component A, B and the state menu sit on; isClosing: true once the parent is
        going away, read wherever a menu or a posted close could still run. */
    SlotControls (CompareSlots& slots, SlotCopies& slotCopies, ClickFlash& clickFlash, CalloutBoxes& calloutBoxes,
                  juce::Component& parent, const bool& isClosing, const juce::Font& barFont);
    ~SlotControls();

    //==============================================================================
    /** After a switch: the editor's copies of the now-live slot are to be refreshed from the
        slots, giving it a baseline when it has none. */
    std::function<void (int slot)> syncSlotFromProcessor;

    /** The preset name on display is to show the live slot's copies as they are now. */
    std::function<void()> refreshPresetDisplay;

    /** Closes the preset browser at once when it is open (the two call-outs never show together). */
    std::function<void()> closePresetBrowser;

    /** The parent's layers are to be stacked again (a menu has just opened). */
    std::function<void()> updateOverlayOrder;

    //==============================================================================
    /** A left click on A or B makes that slot live; true when button is one of them. */
    bool handleClick (juce::Button& button);

    /** Makes a slot live (nothing switches when it already is) and shows it. */
    void selectSlot (int slot);

    /** Copies the live slot onto the other one (the C key). */
    void copyLiveSlotToOther();

    /** Copies one slot onto the other and, when the slots took it, shows and flashes the copy. */
    bool copySlot (int from, int to);

    /** Opens the state menu of a slot under anchor, closing any earlier menu and the browser. */
    void showStateMenu (int slot, juce::Component& anchor);

    /** Closes the state menu (with a short fade unless the parent is closing); from another
        thread it posts itself to the message thread. */
    void closeStateMenu();

    /** The open state menu's box, or null. */
    juce::CallOutBox* getStateMenuBox() const { return stateMenuBox.getComponent(); }

    /** Forgets the state menu's box when deleted is that box (its listener is told first). */
    void forgetStateMenuBox (juce::Component& deleted);

    bool copySlotToClipboard (int slot);
    bool pasteSlotFromClipboard (int slot);

    /** Resets a slot to the parameters' defaults and, when the slots took it, shows and flashes it. */
    bool resetSlot (int slot);

    /** Takes a slot's preset id and flags from the slots as they are, then refreshes the display. */
    void pullSlotFromProcessor (int slot);

    /** Two white flashes over the button of slot (A for 0, B otherwise). */
    void flashSlotButton (int slot);

    BarButton slotAButton, slotBButton;

private:
    CompareSlots& compareSlots;
    SlotCopies& slotCopies;
    ClickFlash& clickFlash;
    CalloutBoxes& calloutBoxes;
    juce::Component& parent;
    const bool& isClosing;

    juce::Component::SafePointer<juce::CallOutBox> stateMenuBox;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SlotControls)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SlotControls)
};
