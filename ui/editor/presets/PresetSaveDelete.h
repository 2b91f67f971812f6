#pragma once

#include "state/presets/PresetSaveResult.h"
#include "ui/editor/common/DialogTracker.h"
#include "ui/editor/common/SlotCopies.h"
#include "ui/editor/presets/PresetList.h"

#include <functional>

class CompareSlots;
class PresetManager;

/** Saving the live state as a user preset under a typed name, and deleting the live user preset,
    each through the embedded dialogs shown over the component that dialogs cover (the window).

    Message thread. */
class PresetSaveDelete
{
public:
    PresetSaveDelete (CompareSlots& compareSlots, PresetManager& presetManager, SlotCopies& slotCopies, PresetList& presetList,
                      DialogTracker& dialogs);
    ~PresetSaveDelete();

    /** Before a dialog opens: the other call-outs go. */
    std::function<void()> onOpening;

    /** Loads a preset into the live slot by id (the saved preset, or the default after a delete). */
    std::function<void (const juce::String&)> loadPreset;

    /** Shows the live slot's preset name again. */
    std::function<void()> refreshPresetDisplay;

    void showSavePresetDialog();
    void onPresetNameEntered (int result, const juce::String& text);
    void saveAndLoadUserPreset (const juce::String& name);

    /** The message dialog for a save that the preset store refused. */
    void showSaveFailure (const SaveResult& result);

    void showDeletePresetDialog();

    /** Deletes the preset the confirmation named (id is taken when the dialog opens). */
    void deleteLiveSlotPreset (int result, const juce::String& id);

private:
    CompareSlots& compareSlots;
    PresetManager& presetManager;
    SlotCopies& slotCopies;
    PresetList& presetList;
    DialogTracker& dialogs;

    juce::Component& dialogParent() const noexcept { return dialogs.coveredComponent(); }

    JUCE_DECLARE_WEAK_REFERENCEABLE (PresetSaveDelete)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetSaveDelete)
};
