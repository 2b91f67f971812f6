#pragma once

#include "engine/parameters/ParameterIds.h"
#include "engine/QelAudioProcessor.h"
#include "state/StateXml.h"
#include "tests/support/XmlBlock.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Small helpers shared by the saved-state and compare-slot tests.
namespace qel::test
{
    inline juce::RangedAudioParameter& parameter (QelAudioProcessor& processor, const char* id)
    {
        auto* p = processor.parameters.getParameter (id);
        jassert (p != nullptr);
        return *p;
    }

    /** Sets a parameter to a real value the way a host or the editor does (notifying listeners). */
    inline void setReal (QelAudioProcessor& processor, const char* id, float realValue)
    {
        auto& p = parameter (processor, id);
        p.setValueNotifyingHost (p.convertTo0to1 (realValue));
    }

    inline float real (QelAudioProcessor& processor, const char* id)
    {
        return processor.parameters.getRawParameterValue (id)->load();
    }

    inline juce::MemoryBlock saveState (QelAudioProcessor& processor)
    {
        juce::MemoryBlock state;
        processor.getStateInformation (state);
        return state;
    }

    inline void restoreState (QelAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    /** Restores a saved state into a fresh processor and saves it again. */
    inline juce::MemoryBlock saveThroughAFreshInstance (const juce::MemoryBlock& state)
    {
        QelAudioProcessor restored;
        restoreState (restored, state);
        return saveState (restored);
    }

    /** The XML a block in the form the host stores holds (null when it holds none). */
    inline std::unique_ptr<juce::XmlElement> xmlOfBlock (const juce::MemoryBlock& block)
    {
        return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
    }

    /** A saved state as text with both slot blobs decoded, so that a failure shows what differs. */
    inline juce::String describe (const juce::MemoryBlock& state)
    {
        auto xml = xmlOfBlock (state);

        for (const auto* slotElement : { "STATE_A", "STATE_B" })
        {
            auto* element = xml->getChildByName (slotElement);
            juce::MemoryBlock blob;

            if (blob.fromBase64Encoding (element->getAllSubText()) && ! blob.isEmpty())
            {
                element->deleteAllTextElements();
                element->addChildElement (xmlOfBlock (blob).release());
            }
        }

        return xml->toString();
    }

    /** The parameter tree held by a slot blob (invalid when the blob holds none). */
    inline juce::ValueTree treeOfBlob (const juce::MemoryBlock& blob)
    {
        if (auto xml = xmlOfBlock (blob))
            return juce::ValueTree::fromXml (*xml);

        return {};
    }

    /** The value of the first direct PARAM child with this id, as text ("" when missing). */
    inline juce::String paramText (const juce::ValueTree& tree, const char* id)
    {
        for (const auto& child : tree)
            if (child.hasType ("PARAM") && child["id"].toString() == id)
                return child["value"].toString();

        return {};
    }

    /** Loads a preset into the live slot as the editor does: the store's load of the file, then
        the slots' half (the bypass kept, the slot's id and baseline). */
    inline bool loadPresetIntoLiveSlot (QelAudioProcessor& processor, const juce::String& id)
    {
        auto& presets = processor.getPresets();
        const auto file = presets.resolvePresetFile (id);
        return processor.getSlots().loadPresetIntoLiveSlot (id, [&]
                                                            { return presets.loadPresetFile (file); });
    }

    /** One compare slot's tone tilt and tube mix, the two values the saved-state races tell
        documents apart by. */
    struct SlotValues
    {
        float toneTilt = 50.0f;
        float tubeMix = 0.0f;
    };

    /** A saved state as the processor writes it: slot A and slot B with their own values and the
        preset ids "User/<name> A" and "User/<name> B", the given slot live. Restoring it and
        saving again gives the same bytes. */
    inline juce::MemoryBlock savedStateWith (int liveSlot, SlotValues a, SlotValues b, const juce::String& name)
    {
        QelAudioProcessor source;
        setReal (source, ParameterIds::toneTilt, a.toneTilt);
        setReal (source, ParameterIds::tubeMix, a.tubeMix);
        source.switchToB();
        setReal (source, ParameterIds::toneTilt, b.toneTilt);
        setReal (source, ParameterIds::tubeMix, b.tubeMix);
        source.setSlotPresetPath (0, "User/" + name + " A");
        source.setSlotPresetPath (1, "User/" + name + " B");

        if (liveSlot == 0)
            source.switchToA();

        return saveState (source);
    }

    inline juce::MemoryBlock storedBlob (QelAudioProcessor& processor, int slot)
    {
        return processor.getSlots().copyOfStoredBlob (slot);
    }

    /** A slot blob holding the live tree's PARAM entries with the given values changed. */
    inline juce::MemoryBlock slotBlobWith (QelAudioProcessor& processor, std::initializer_list<std::pair<const char*, float>> values)
    {
        auto tree = processor.parameters.copyState();

        for (const auto& [id, value] : values)
            for (auto child : tree)
                if (child["id"].toString() == id)
                    child.setProperty ("value", value, nullptr);

        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), blob);
        return blob;
    }
} // namespace qel::test
