#pragma once

#include "ui/editor/common/DialogTracker.h"
#include "ui/editor/common/SlotCopies.h"
#include "ui/editor/presets/PresetList.h"
#include "ui/toolkit/BarButton.h"
#include "ui/toolkit/EphemeralOverlay.h"

#include <functional>

class CompareSlots;
class PresetManager;

/** The preset bar: "<", the name of the live slot's preset, ">", the flash over the name after a
    load, and the one road by which a preset reaches the live slot. It owns the three buttons and
    the flash; the window adds them to itself and reports the buttons' clicks to handleClick (a
    click on the name opens the browser, which is not this part's).

    Message thread. */
class PresetBar
{
public:
    /** dialogs: the tracker of the dialogs shown over the window, which the failure dialog covers. */
    PresetBar (CompareSlots& compareSlots, PresetManager& presetManager, SlotCopies& slotCopies, PresetList& presetList,
               DialogTracker& dialogs);
    ~PresetBar();

    /** Before a load changes anything, also one that finds its entry gone (the browser closes). */
    std::function<void()> onLoadBegins;

    /** A load has set new values: the name is to be refreshed once the parameters have settled. */
    std::function<void()> requestDisplayRefresh;

    /** A load may have changed what the panel buttons show (limiter mode, TRAFO, TONE). */
    std::function<void()> refreshPanelButtons;

    /** "<" steps -1 and ">" steps +1; true for them, false for any other button. */
    bool handleClick (juce::Button& button);

    /** Fills the editor's copies of one slot from the slots, giving the slot a baseline when it
        has none, then refreshes the name. */
    void syncSlotFromProcessor (int slot);

    /** Shows the live slot's preset name, with " *" while the slot differs from it. An empty id
        becomes the catalogue's default. */
    void refreshPresetDisplay();

    /** "<" and ">": step -1 and +1 through the catalogue, wrapping. */
    void stepPreset (int step);

    /** Loads a preset by id, falling back to "Factory/Default", then "Default", when the id names
        no file. */
    void loadPreset (const juce::String& id);

    /** Loads an entry of the catalogue (the browser's choice, "<" and ">"): that file or nothing.
        When it cannot be loaded the live settings stay and the "Load Failed" dialog says so. */
    void loadListedPreset (const juce::String& id);

    /** The flash over the preset name after a preset has been loaded. */
    void flashPresetLoad();

    BarButton prevPresetButton, presetDisplay, nextPresetButton;
    EphemeralOverlay presetLoadFlash;

private:
    CompareSlots& compareSlots;
    PresetManager& presetManager;
    SlotCopies& slotCopies;
    PresetList& presetList;
    DialogTracker& dialogs;

    /** The common end of both loads: file into the live slot under id (the slots keep the
        bypass and take a fresh baseline). */
    void loadIntoLiveSlot (const juce::String& id, const juce::File& file);
    void showLoadFailure();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetBar)
};
