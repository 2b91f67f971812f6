#pragma once

#include "ui/editor/common/CalloutBoxes.h"
#include "ui/editor/common/SlotCopies.h"
#include "ui/editor/presets/PresetList.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/PresetBrowserList.h"

#include <functional>
#include <map>
#include <vector>

class CompareSlots;

/** The preset browser: the list of presets that a click on the preset name opens in a call-out
    box under the preset bar, the block that keeps a closing click from reopening it, the folders'
    expansion that outlives each box, and the hover lock it keeps on the bar's three buttons while
    it is open. The buttons belong to the preset bar; the browser only aims at them and lights them.

    Message thread, except closePresetBrowser, which any thread may ask for. */
class PresetBrowser
{
public:
    /** isClosing: the window's flag, true once the window is going away; every asynchronous path
        reads it. */
    PresetBrowser (CompareSlots& compareSlots, SlotCopies& slotCopies, PresetList& presetList, CalloutBoxes& calloutBoxes,
                   BarButton& prevPresetButton, BarButton& presetDisplay, BarButton& nextPresetButton, const bool& isClosing);
    ~PresetBrowser();

    /** Before a box opens: the other call-outs go. */
    std::function<void()> onOpening;

    /** A box has opened: the window stacks its layers again. */
    std::function<void()> onShown;

    /** The rows' choices: a preset to load (its id), and the Save and Delete rows, each after the
        box has closed. */
    std::function<void (const juce::String&)> onPresetChosen;
    std::function<void()> onSaveChosen;
    std::function<void()> onDeleteChosen;

    /** A click on the preset name opens or closes the browser; true for it, false for any other
        button. */
    bool handleClick (juce::Button& button);

    /** Closes an open browser and blocks reopening for a moment; else opens it unless blocked. */
    void togglePresetBrowser();
    void blockPresetBrowserReopen();
    bool isPresetBrowserReopenBlocked() const;
    void showPresetBrowser();

    /** Closes the browser at once; from another thread it posts itself to the message thread. */
    void closePresetBrowser();

    /** Closes the browser when it is open. */
    void closeIfOpen();

    /** The open browser's box, or null. */
    juce::CallOutBox* getBox() const noexcept { return presetBrowserBox.getComponent(); }

    /** A call-out box over the window is being deleted: the browser forgets it when it is its
        own, and the bar buttons' hover lock goes unless the browser is showing. */
    void calloutBeingDeleted (juce::Component& box);

    /** Releases the bar buttons' hover lock unless the browser is showing. */
    void clearMenuHoverLock();

    /** Fades out the hover of each bar button that the mouse is not over. */
    void refreshPresetBarHover();

    /** The browser's rows for the catalogue as it is now, the live preset marked. */
    std::vector<PresetListEntry> buildPresetBrowserRows();

private:
    CompareSlots& compareSlots;
    SlotCopies& slotCopies;
    PresetList& presetList;
    CalloutBoxes& calloutBoxes;
    BarButton& prevPresetButton;
    BarButton& presetDisplay;
    BarButton& nextPresetButton;
    const bool& isClosing;

    juce::Component::SafePointer<juce::CallOutBox> presetBrowserBox;
    juce::uint32 presetBrowserReopenTime = 0; // on the toolkit's UiClock
    std::map<juce::String, bool> folderExpansion;

    void setMenuHoverLock (bool locked);

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetBrowser)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBrowser)
};
