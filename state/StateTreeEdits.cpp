#include "state/StateTreeEdits.h"

#include "engine/ParameterIds.h"
#include "state/NormalisedValue.h"
#include "state/PresetParamEntries.h"

#include <cmath>

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier isStateAProperty { "isStateA" };
    const juce::Identifier filterOffSentinelsVersion { "filterOffSentinelsVersion" };

    bool isParamWithId (const juce::ValueTree& node, const juce::String& id)
    {
        return node.hasType (paramType) && node.getProperty (idProperty).toString() == id;
    }

    juce::Array<juce::ValueTree> paramNodesOf (const juce::ValueTree& tree)
    {
        juce::Array<juce::ValueTree> found;
        collectParamEntries (tree, found);
        return found;
    }
} // namespace

namespace StateTree
{
    juce::ValueTree fromXml (const juce::XmlElement& xml)
    {
        if (xml.isTextElement())
            return {};

        juce::ValueTree tree (xml.getTagName());

        for (int i = 0; i < xml.getNumAttributes(); ++i)
            tree.setProperty (xml.getAttributeName (i), xml.getAttributeValue (i), nullptr);

        for (const auto* child : xml.getChildIterator())
            if (! child->isTextElement())
                tree.appendChild (fromXml (*child), nullptr);

        return tree;
    }

    void removeParamEntries (juce::ValueTree& tree, const juce::String& id)
    {
        for (int i = tree.getNumChildren(); --i >= 0;)
            if (isParamWithId (tree.getChild (i), id))
                tree.removeChild (i, nullptr);
    }

    bool carryOverParam (const juce::ValueTree& liveCopy, juce::ValueTree& tree, const juce::String& id)
    {
        removeParamEntries (tree, id);

        for (const auto& child : liveCopy)
        {
            if (isParamWithId (child, id))
            {
                tree.appendChild (child.createCopy(), nullptr);
                return true;
            }
        }

        return false;
    }

    void sanitiseStateTree (juce::ValueTree& tree)
    {
        tree.removeProperty (isStateAProperty, nullptr);
        removeParamEntries (tree, ParameterIds::bypassOn);
        ensureParamEntry (tree, ParameterIds::tonePost, 0.0f);
    }

    void resetParamValuesToDefaults (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto node : paramNodesOf (tree))
        {
            if (auto* parameter = parameters.getParameter (node.getProperty (idProperty).toString()))
            {
                const auto& range = parameter->getNormalisableRange();
                const auto normalisedDefault = clampNormalised (parameter->getDefaultValue());
                node.setProperty (valueProperty, range.snapToLegalValue (range.convertFrom0to1 (normalisedDefault)), nullptr);
            }
        }
    }

    void migrateFilterOffSentinels (juce::ValueTree& tree)
    {
        if (tree.hasProperty (filterOffSentinelsVersion))
            return;

        for (auto node : paramNodesOf (tree))
        {
            const auto id = node.getProperty (idProperty).toString();
            const auto value = (double) node.getProperty (valueProperty);

            if (id == ParameterIds::outLowCutFreq && std::abs (value - 10.0) <= 0.0001)
                node.setProperty (valueProperty, 0.0, nullptr);
            else if (id == ParameterIds::outHighCutFreq && std::abs (value - 20000.0) <= 0.0001)
                node.setProperty (valueProperty, 20001.0, nullptr);
        }

        tree.setProperty (filterOffSentinelsVersion, 1, nullptr);
    }

    void removeUnreadableParamValues (juce::ValueTree& tree)
    {
        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            const auto child = tree.getChild (i);

            if (child.hasType (paramType) && child.hasProperty (valueProperty) && std::isnan ((double) child.getProperty (valueProperty)))
                tree.removeChild (i, nullptr);
        }
    }

    void writeParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        juce::StringArray bound;

        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            auto node = tree.getChild (i);
            const auto id = node.getProperty (idProperty).toString();
            const auto* value = parameters.getRawParameterValue (id);

            if (value == nullptr || bound.contains (id))
                continue;

            bound.add (id);
            const auto* written = node.getPropertyPointer (valueProperty);

            if (written == nullptr || (float) *written != value->load())
                node.setProperty (valueProperty, value->load(), nullptr);
        }
    }

    bool serialiseStateTree (const juce::ValueTree& tree, juce::MemoryBlock& blob)
    {
        const auto xml = tree.createXml();

        if (xml == nullptr)
        {
            blob.reset();
            return false;
        }

        blob.reset();
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
        return ! blob.isEmpty();
    }
} // namespace StateTree
