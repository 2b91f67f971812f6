// The preset bar: the catalogue it walks, the slot copies it shows, "<" / ">", and loading a
// preset into the live slot.
#include "ui/editor/presets/PresetBar.h"

#include "state/presets/DefaultPreset.h"
#include "state/presets/PresetManager.h"
#include "state/slots/CompareSlots.h"
#include "ui/editor/common/ControlSetup.h"
#include "ui/toolkit/DialogContents.h"
#include "ui/toolkit/UiFonts.h"

namespace
{
    constexpr float barFontHeight = 18.0f;
    constexpr float nameFontHeight = 17.0f;

    // The parameter changes of a load (and of putting the bypass back) are not edits.
    constexpr int presetLoadDirtySuppressMs = 80;

    void call (const std::function<void()>& callback)
    {
        if (callback != nullptr)
            callback();
    }
} // namespace

PresetBar::PresetBar (CompareSlots& slots, PresetManager& manager, SlotCopies& copies, PresetList& list, DialogTracker& dialogTracker)
    : prevPresetButton ("<", UiFonts::montserratMedium (barFontHeight))
    , presetDisplay ("Default", UiFonts::montserratMediumWithFallback (nameFontHeight))
    , nextPresetButton (">", UiFonts::montserratMedium (barFontHeight))
    , compareSlots (slots)
    , presetManager (manager)
    , slotCopies (copies)
    , presetList (list)
    , dialogs (dialogTracker)
{
    prevPresetButton.setComponentID ("prevPresetButton");
    presetDisplay.setComponentID ("presetDisplay");
    nextPresetButton.setComponentID ("nextPresetButton");
    presetLoadFlash.setComponentID ("presetLoadFlash");

    for (auto* arrow : { &prevPresetButton, &nextPresetButton })
    {
        arrow->setUseLightText (true);
        ControlSetup::refuseKeyboardFocus (*arrow);
    }

    presetDisplay.setTextLayout (juce::Justification::centred, 0);
    presetDisplay.setUseLightText (true);
    presetDisplay.setTriggeredOnMouseDown (true);
    presetDisplay.getProperties().set ("isPresetDisplay", true);

    presetLoadFlash.fillColour = juce::Colours::white;
    presetLoadFlash.cornerRadius = 0.0f;
    presetLoadFlash.roundTopLeft = presetLoadFlash.roundTopRight = false;
    presetLoadFlash.roundBottomLeft = presetLoadFlash.roundBottomRight = false;
}

PresetBar::~PresetBar() = default;

bool PresetBar::handleClick (juce::Button& button)
{
    if (&button == &prevPresetButton)
        stepPreset (-1);
    else if (&button == &nextPresetButton)
        stepPreset (1);
    else
        return false;

    return true;
}

//==============================================================================
void PresetBar::syncSlotFromProcessor (int slot)
{
    if (slot != 0 && slot != 1)
        return;

    if (slotCopies.slotHasBaselineCopy (slot))
    {
        refreshPresetDisplay();
        return;
    }

    if (slotCopies.slotPresetIdCopy (slot).isEmpty())
    {
        slotCopies.setSlotPresetIdCopy (slot, presetList.defaultPresetId());
        compareSlots.setSlotPresetPath (slot, slotCopies.slotPresetIdCopy (slot));
    }

    // Without a baseline the slot could never show the dirty marker.
    compareSlots.captureBaselineIfMissing (slot);

    // The editor's own id stays: only the flags are taken.
    slotCopies.adoptSlotFlags (slot);
    refreshPresetDisplay();
}

void PresetBar::refreshPresetDisplay()
{
    const auto slot = compareSlots.liveSlot();
    auto id = slotCopies.slotPresetIdCopy (slot);

    if (id.isEmpty())
    {
        id = presetList.defaultPresetId();
        slotCopies.setSlotPresetIdCopy (slot, id);
    }

    auto text = PresetCatalogue::displayNameForId (id);

    if (slotCopies.slotDirtyCopy (slot))
        text << " *";

    presetDisplay.setButtonText (" " + text + " ");
}

//==============================================================================
// "<" and ">" walk the whole catalogue in its sorted order and wrap at both ends. A live id that
// is not in the catalogue counts as its first entry.
void PresetBar::stepPreset (int step)
{
    presetList.ensureScanned();
    const auto& entries = presetList.entries();

    if (entries.empty())
        return;

    auto key = slotCopies.slotPresetIdCopy (compareSlots.liveSlot());

    if (key.isEmpty())
        key = entries.front().id;

    const auto found = std::find_if (entries.begin(), entries.end(), [&key] (const PresetInfo& entry)
                                     { return entry.id.equalsIgnoreCase (key); });

    const auto count = (int) entries.size();
    const auto index = found == entries.end() ? 0 : (int) std::distance (entries.begin(), found);
    const auto target = (count + step + index) % count;

    // Copied: a failed load reads the catalogue again.
    const auto id = entries[(size_t) target].id;
    loadListedPreset (id);
}

void PresetBar::loadPreset (const juce::String& id)
{
    auto key = id;

    if (key.isEmpty())
        key = presetList.defaultPresetId();

    const auto fileOf = [this] (const juce::String& reference)
    {
        return reference.isEmpty() ? juce::File() : presetManager.resolvePresetFile (reference);
    };

    const auto loadable = DefaultPreset::firstThatNamesAFile (key, [&fileOf] (const juce::String& reference)
                                                              { return fileOf (reference).existsAsFile(); });

    if (! loadable.has_value())
    {
        // Nothing on disk to load: the slot only records the catalogue's default id.
        const auto live = compareSlots.liveSlot();
        key = PresetCatalogue::findDefaultPresetId (presetList.entries());
        slotCopies.setSlotPresetIdCopy (live, key);
        compareSlots.setSlotPresetPath (live, key);
        refreshPresetDisplay();
        call (refreshPanelButtons);
        dialogs.coveredComponent().repaint();
        return;
    }

    loadIntoLiveSlot (*loadable, fileOf (*loadable));
}

// An entry of the catalogue is loaded as itself or not at all: loading another preset in its
// place would overwrite the musician's settings with something they did not choose.
void PresetBar::loadListedPreset (const juce::String& id)
{
    const auto file = id.isEmpty() ? juce::File() : presetManager.resolvePresetFile (id);

    if (! file.existsAsFile())
    {
        call (onLoadBegins);

        // Gone since the catalogue was read: read it again, so that the entry goes.
        presetList.scanPresets();
        showLoadFailure();
        return;
    }

    loadIntoLiveSlot (id, file);
}

void PresetBar::loadIntoLiveSlot (const juce::String& id, const juce::File& file)
{
    call (onLoadBegins);

    const auto live = compareSlots.liveSlot();
    slotCopies.suppressDirtyDisplay (presetLoadDirtySuppressMs);

    if (! compareSlots.loadPresetIntoLiveSlot (id, [this, &file]
                                               { return presetManager.loadPresetFile (file); }))
    {
        // The parameters are as they were, so the slot keeps its preset, baseline and marker.
        showLoadFailure();
        return;
    }

    flashPresetLoad();

    // The slot keeps the id actually loaded, after the fallbacks.
    slotCopies.adoptSlotStatus (live);

    call (requestDisplayRefresh);
    call (refreshPanelButtons);
    refreshPresetDisplay();
}

void PresetBar::showLoadFailure()
{
    showConfirmDialog (&dialogs.coveredComponent(), "Load Failed", "The preset could not be loaded.", "OK", {}, nullptr);
}

void PresetBar::flashPresetLoad()
{
    presetLoadFlash.setBounds (presetDisplay.getBounds());
    presetLoadFlash.toFront (false);
    presetLoadFlash.flash (50, 300, 0.4f, 1);
    dialogs.bringOpenDialogToFront();
}
