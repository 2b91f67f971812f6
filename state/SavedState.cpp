#include "state/SavedState.h"

#include "state/LiveParameterTree.h"
#include "state/StateXml.h"
#include "state/StrictXml.h"
#include "state/presets/DefaultPreset.h"
#include "state/slots/BaselineList.h"
#include "state/slots/CompareSlots.h"
#include "state/slots/SlotBlobText.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
    const juce::String stateRootType { "QELStateV3_RESET" };

    // Whether JUCE's getIntAttribute would read the attribute as non-zero (the default when it is
    // missing). Its reader negates a signed int, which overflows for "-2147483648"; the digits
    // are therefore gathered here as it gathers them, wrapping in 32 bits.
    bool readFlagAttribute (const juce::XmlElement& element, const juce::Identifier& name, bool defaultValue)
    {
        if (! element.hasAttribute (name))
            return defaultValue;

        auto p = element.getStringAttribute (name).getCharPointer().findEndOfWhitespace();

        if (*p == '-')
            ++p;

        juce::uint32 digits = 0;

        for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
            digits = digits * 10u + (juce::uint32) (c - '0');

        return digits != 0;
    }

    BaselineList::Values baselineOf (const CompareSlots& slots, int slot)
    {
        const auto baseline = slots.getSlotBaseline (slot);
        BaselineList::Values values {};

        for (size_t i = 0; i < values.size(); ++i)
            values[i] = baseline[i];

        return values;
    }

    static_assert (BaselineList::size == CompareSlots::numTrackedParameters);
} // namespace

//==============================================================================
void SavedState::write (CompareSlots& slots, const HostFlags& flags, juce::MemoryBlock& destData)
{
    auto& liveTree = slots.getLiveTree();
    const juce::ScopedLock stateLock (liveTree.getStateLock());

    // A live slot without a baseline would gain one when this state is restored, and its next
    // save would differ from the one restored; hosts compare the two. The flag is brought up to
    // date for the same reason: the restore recomputes it. Not in the middle of a change (a host
    // saving from a notification it sent): the values are half way, and the change settles the
    // baseline and the flag itself.
    if (! liveTree.isChanging())
    {
        const auto live = slots.liveSlot();
        slots.captureBaselineIfMissing (live);
        slots.updateDirtyFlag (live);
    }

    juce::XmlElement root (stateRootType);
    root.setAttribute ("isStateA", slots.liveSlot() == 0 ? 1 : 0);
    root.setAttribute ("uiShortcutsEnabled", flags.uiShortcutsEnabled ? 1 : 0);
    root.setAttribute ("globalBypassOn", flags.globalBypassOn ? 1 : 0);

    const auto blobs = slots.storeLiveSlotAndCopyBlobs();
    root.createNewChildElement ("STATE_A")->addTextElement (SlotBlobText::encode (blobs[0]));
    root.createNewChildElement ("STATE_B")->addTextElement (SlotBlobText::encode (blobs[1]));
    root.setAttribute ("pluginVersion", JucePlugin_VersionString);

    const auto slotA = slots.getSlotStatus (0);
    const auto slotB = slots.getSlotStatus (1);

    // A preset id comes from a file name, which may hold characters that an XML document
    // cannot; JUCE would write them as references that XML forbids. Our reader takes those as
    // U+FFFD, so writing U+FFFD here keeps the state XML 1.0 and restores the id as written.
    const auto presetA = StrictXml::withOnlyXmlCharacters (slotA.presetId);
    const auto presetB = StrictXml::withOnlyXmlCharacters (slotB.presetId);

    auto* ui = root.createNewChildElement ("UI");
    ui->setAttribute ("presetAPath", presetA);
    ui->setAttribute ("presetBPath", presetB);
    ui->setAttribute ("presetA", presetA);
    ui->setAttribute ("presetB", presetB);
    ui->setAttribute ("dirtyA", slotA.dirty ? 1 : 0);
    ui->setAttribute ("dirtyB", slotB.dirty ? 1 : 0);
    ui->setAttribute ("hasBaselineA", slotA.hasBaseline ? 1 : 0);
    ui->setAttribute ("hasBaselineB", slotB.hasBaseline ? 1 : 0);
    ui->setAttribute ("baselineA01", BaselineList::format (baselineOf (slots, 0)));
    ui->setAttribute ("baselineB01", BaselineList::format (baselineOf (slots, 1)));

    destData.reset();
    juce::AudioProcessor::copyXmlToBinary (root, destData);
}

std::optional<SavedState::HostFlags> SavedState::restore (CompareSlots& slots, const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return {};

    const auto xml = StateXml::parseBinary (data, (size_t) sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateRootType))
        return {};

    // The slot blobs are decoded and migrated here and only swapped in under the lock. A text
    // that cannot be decoded, or whose bytes hold neither nothing nor a whole document (a count
    // lowered by damage cuts the tree short), leaves its blob as it was (still migrated, as every
    // stored blob is). A tree of another type is migrated to the live type with its values.
    juce::MemoryBlock decodedA, decodedB;
    const auto* elementA = xml->getChildByName ("STATE_A");
    const auto* elementB = xml->getChildByName ("STATE_B");
    const auto hasA = elementA != nullptr && SlotBlobText::decode (elementA->getAllSubText(), decodedA)
                   && (decodedA.isEmpty() || slots.migrateStoredState (decodedA));
    const auto hasB = elementB != nullptr && SlotBlobText::decode (elementB->getAllSubText(), decodedB)
                   && (decodedB.isEmpty() || slots.migrateStoredState (decodedB));

    const LiveParameterTree::ScopedChange change (slots.getLiveTree());
    slots.restoreBlobs (hasA ? &decodedA : nullptr, hasB ? &decodedB : nullptr);

    HostFlags flags;
    flags.uiShortcutsEnabled = readFlagAttribute (*xml, "uiShortcutsEnabled", true);
    flags.globalBypassOn = readFlagAttribute (*xml, "globalBypassOn", false);

    // Until the live slot's flag is recomputed below, parameter changes (the live blob's values,
    // automation on another thread) must not overwrite the flags as read.
    slots.suppressDirtyTracking();

    if (const auto* ui = xml->getChildByName ("UI"))
    {
        // Stored as read: neither trimmed nor resolved.
        const auto presetA = ui->getStringAttribute ("presetA", DefaultPreset::id);
        const auto presetB = ui->getStringAttribute ("presetB", DefaultPreset::id);
        slots.setSlotPresetPath (0, ui->getStringAttribute ("presetAPath", presetA));
        slots.setSlotPresetPath (1, ui->getStringAttribute ("presetBPath", presetB));

        slots.restoreSlotFlags (0, readFlagAttribute (*ui, "dirtyA", false), readFlagAttribute (*ui, "hasBaselineA", false),
                                BaselineList::parse (ui->getStringAttribute ("baselineA01")));
        slots.restoreSlotFlags (1, readFlagAttribute (*ui, "dirtyB", false), readFlagAttribute (*ui, "hasBaselineB", false),
                                BaselineList::parse (ui->getStringAttribute ("baselineB01")));
    }

    slots.makeRestoredSlotLive (xml->getBoolAttribute ("isStateA", true) ? 0 : 1);
    return flags;
}
