/*
 * Unpacks a component state in two layers: JUCE's binary XML block holding the outer document,
 * and, inside its live slot, base64 text that is itself such a block holding the PARAM elements.
 */
#include "tests/e2e/direct/StateDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace qel::test::direct
{
    std::unique_ptr<juce::XmlElement> StateDocument::read (const std::vector<char>& componentState)
    {
        return juce::AudioProcessor::getXmlFromBinary (componentState.data(), (int) componentState.size());
    }

    std::map<juce::String, double> StateDocument::liveValues (const std::vector<char>& componentState)
    {
        const auto document = read (componentState);

        if (document == nullptr)
            return {};

        // Without an isStateA attribute the live slot is taken to be STATE_A.
        const auto* slot = document->getChildByName (document->getBoolAttribute ("isStateA", true) ? "STATE_A" : "STATE_B");
        juce::MemoryBlock blob;

        if (slot == nullptr || ! blob.fromBase64Encoding (slot->getAllSubText()))
            return {};

        const auto tree = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

        if (tree == nullptr)
            return {};

        std::map<juce::String, double> values;

        // A repeated id keeps its last value, and a PARAM without a value attribute counts as 0.
        for (const auto* parameter : tree->getChildWithTagNameIterator ("PARAM"))
            values[parameter->getStringAttribute ("id")] = parameter->getDoubleAttribute ("value");

        return values;
    }
} // namespace qel::test::direct
