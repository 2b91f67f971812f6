// The state the host stores with its project: both compare slots, which one is live, the
// keyboard-shortcut flag, the bypass and each slot's preset id, dirty flag and baseline.
#include "engine/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "state/slots/BaselineList.h"
#include "state/slots/SlotBlobText.h"
#include "state/StateXml.h"
#include "state/StrictXml.h"

namespace
{
    const juce::String stateRootType { "QELStateV3_RESET" };
    const juce::String defaultPresetId { "Factory/Default" };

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

    BaselineList::Values loadBaseline (const std::atomic<float> (&slot)[QelAudioProcessor::numTrackedParameters])
    {
        BaselineList::Values values {};

        for (size_t i = 0; i < values.size(); ++i)
            values[i] = slot[i].load();

        return values;
    }

    void storeBaseline (std::atomic<float> (&slot)[QelAudioProcessor::numTrackedParameters], const BaselineList::Values& values)
    {
        for (size_t i = 0; i < values.size(); ++i)
            slot[i] = values[i];
    }

    static_assert (BaselineList::size == QelAudioProcessor::numTrackedParameters);
} // namespace

//==============================================================================
void QelAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    try
    {
        writeState (destData);
    }
    catch (...)
    {
        // Never across the host boundary; the host then stores no state rather than a broken one.
        destData.reset();
    }
}

void QelAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        restoreState (data, sizeInBytes);
    }
    catch (...)
    {
    }
}

//==============================================================================
void QelAudioProcessor::writeState (juce::MemoryBlock& destData)
{
    // A live slot without a baseline would gain one when this state is restored, and its next
    // save would differ from the one restored; hosts compare the two. The flag is brought up to
    // date for the same reason: the restore recomputes it.
    const auto live = liveSlot();
    captureBaselineIfMissing (live);
    updateDirtyFlag (live);

    juce::XmlElement root (stateRootType);
    root.setAttribute ("isStateA", isStateA.load() ? 1 : 0);
    root.setAttribute ("uiShortcutsEnabled", uiShortcutsEnabled.load() ? 1 : 0);
    root.setAttribute ("globalBypassOn", bypassOnValue != nullptr && bypassOnValue->load() > 0.5f ? 1 : 0);

    juce::String textA, textB;

    {
        const juce::SpinLock::ScopedLockType lock (stateBlobLock);
        captureLiveState (isStateA.load() ? stateBlobA : stateBlobB);
        textA = SlotBlobText::encode (stateBlobA);
        textB = SlotBlobText::encode (stateBlobB);
    }

    root.createNewChildElement ("STATE_A")->addTextElement (textA);
    root.createNewChildElement ("STATE_B")->addTextElement (textB);
    root.setAttribute ("pluginVersion", JucePlugin_VersionString);

    // A preset id comes from a file name, which may hold characters that an XML document
    // cannot; JUCE would write them as references that XML forbids. Our reader takes those as
    // U+FFFD, so writing U+FFFD here keeps the state XML 1.0 and restores the id as written.
    const auto presetA = StrictXml::withOnlyXmlCharacters (getSlotPresetPath (0));
    const auto presetB = StrictXml::withOnlyXmlCharacters (getSlotPresetPath (1));

    auto* ui = root.createNewChildElement ("UI");
    ui->setAttribute ("presetAPath", presetA);
    ui->setAttribute ("presetBPath", presetB);
    ui->setAttribute ("presetA", presetA);
    ui->setAttribute ("presetB", presetB);
    ui->setAttribute ("dirtyA", slotDirty[0].load() ? 1 : 0);
    ui->setAttribute ("dirtyB", slotDirty[1].load() ? 1 : 0);
    ui->setAttribute ("hasBaselineA", slotHasBaseline[0].load() ? 1 : 0);
    ui->setAttribute ("hasBaselineB", slotHasBaseline[1].load() ? 1 : 0);
    ui->setAttribute ("baselineA01", BaselineList::format (loadBaseline (slotBaseline[0])));
    ui->setAttribute ("baselineB01", BaselineList::format (loadBaseline (slotBaseline[1])));

    destData.reset();
    copyXmlToBinary (root, destData);
}

void QelAudioProcessor::restoreState (const void* data, int sizeInBytes)
{
    if (sizeInBytes <= 0)
        return;

    const auto xml = StateXml::parseBinary (data, (size_t) sizeInBytes);

    if (xml == nullptr || ! xml->getTagName().equalsIgnoreCase (stateRootType))
        return;

    // The slot blobs are decoded and migrated here and only swapped in under the lock. A text
    // that cannot be decoded, or whose bytes hold neither nothing nor a whole document (a count
    // lowered by damage cuts the tree short), leaves its blob as it was (still migrated, as every
    // stored blob is). A tree of another type is migrated to the live type with its values.
    juce::MemoryBlock decodedA, decodedB;
    const auto* elementA = xml->getChildByName ("STATE_A");
    const auto* elementB = xml->getChildByName ("STATE_B");
    const auto hasA = elementA != nullptr && SlotBlobText::decode (elementA->getAllSubText(), decodedA)
                   && (decodedA.isEmpty() || migrateStoredState (decodedA));
    const auto hasB = elementB != nullptr && SlotBlobText::decode (elementB->getAllSubText(), decodedB)
                   && (decodedB.isEmpty() || migrateStoredState (decodedB));

    {
        const juce::SpinLock::ScopedLockType lock (stateBlobLock);

        if (hasA)
            stateBlobA.swapWith (decodedA);
        else
            migrateStoredState (stateBlobA);

        if (hasB)
            stateBlobB.swapWith (decodedB);
        else
            migrateStoredState (stateBlobB);

        // Under the same lock as the first activation's fill, so that the fill cannot come
        // between and put the live values into a slot restored as empty.
        slotsInitialised = true;
    }

    uiShortcutsEnabled = readFlagAttribute (*xml, "uiShortcutsEnabled", true);
    const auto savedBypass = readFlagAttribute (*xml, "globalBypassOn", false);

    // Until the live slot's flag is recomputed below, parameter changes (the live blob's values,
    // automation on another thread) must not overwrite the flags as read.
    suppressDirtyTracking();

    if (const auto* ui = xml->getChildByName ("UI"))
    {
        // Stored as read: neither trimmed nor resolved.
        const auto presetA = ui->getStringAttribute ("presetA", defaultPresetId);
        const auto presetB = ui->getStringAttribute ("presetB", defaultPresetId);
        setSlotPresetPath (0, ui->getStringAttribute ("presetAPath", presetA));
        setSlotPresetPath (1, ui->getStringAttribute ("presetBPath", presetB));

        slotDirty[0] = readFlagAttribute (*ui, "dirtyA", false);
        slotDirty[1] = readFlagAttribute (*ui, "dirtyB", false);
        slotHasBaseline[0] = readFlagAttribute (*ui, "hasBaselineA", false);
        slotHasBaseline[1] = readFlagAttribute (*ui, "hasBaselineB", false);
        storeBaseline (slotBaseline[0], BaselineList::parse (ui->getStringAttribute ("baselineA01")));
        storeBaseline (slotBaseline[1], BaselineList::parse (ui->getStringAttribute ("baselineB01")));
    }

    isStateA = xml->getBoolAttribute ("isStateA", true);
    const auto live = liveSlot();

    // An empty live blob leaves the live values as they are.
    loadStateBlob (copyOfStoredBlob (live));

    captureBaselineIfMissing (live);
    updateDirtyFlag (live);
    clearDirtySuppression();

    if (auto* bypass = parameters.getParameter (ParameterIds::bypassOn))
    {
        const auto target = savedBypass ? 1.0f : 0.0f;
        const auto current = bypass->getValue();

        if (std::isnan (current) || current != target)
            bypass->setValueNotifyingHost (target);
    }

    slotsInitialised = true;
}
