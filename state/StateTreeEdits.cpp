/*
 * Implements the StateTree edits on compare-slot parameter trees: reading outside XML into a
 * ValueTree, removing and carrying over PARAM entries, sanitising, resetting to defaults, moving
 * old cut-filter values, reducing to the bound parameters, writing live values back and
 * serialising. Several functions follow JUCE's binding rule, that a parameter binds to the last
 * direct child carrying its id. writeParameterValues and setBoundValue therefore scan children
 * from the end, and reduceToBoundParameters skips any child that a later one overrides.
 * migrateFilterOffSentinels sets the mark that reduceToBoundParameters then copies, so a reduced
 * tree stays marked only when migration ran before it.
 */
#include "state/StateTreeEdits.h"

#include "engine/parameters/ParameterIds.h"
#include "state/NormalisedValue.h"
#include "state/ParameterValueReading.h"
#include "state/ParamEntries.h"

#include <cmath>

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier isStateAProperty { "isStateA" };
    // Only the presence of this property is tested when deciding whether to migrate; its value is
    // never read.
    const juce::Identifier filterOffSentinelsVersion { "filterOffSentinelsVersion" };

    bool isParamWithId (const juce::ValueTree& node, const juce::String& id)
    {
        return node.hasType (paramType) && node.getProperty (idProperty).toString() == id;
    }

    // Whether a later direct child carries the same id: JUCE binds a parameter to the last one.
    bool isBoundLater (const juce::ValueTree& tree, int index, const juce::String& id)
    {
        // Any type of child counts, not just PARAM, because JUCE binds by id alone.
        for (int i = index + 1; i < tree.getNumChildren(); ++i)
            if (tree.getChild (i).getProperty (idProperty).toString() == id)
                return true;

        return false;
    }

    float defaultRealValue (const juce::RangedAudioParameter& parameter)
    {
        // The normalised default goes through clampNormalised before convertFrom0to1 maps it to
        // the real range.
        return parameter.convertFrom0to1 (clampNormalised (parameter.getDefaultValue()));
    }

    // The real value to write for a parameter: its own, or its default when that is not finite.
    float finiteValueOf (const juce::RangedAudioParameter& parameter, float value)
    {
        return std::isfinite (value) ? value : defaultRealValue (parameter);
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
        // A text root gives an invalid tree, which callers take as "no state".
        if (xml.isTextElement())
            return {};

        juce::ValueTree tree (xml.getTagName());

        // Attributes become String properties and are never decoded; numbers are parsed later, by
        // readParameterNumber or a float cast.
        for (int i = 0; i < xml.getNumAttributes(); ++i)
            tree.setProperty (xml.getAttributeName (i), xml.getAttributeValue (i), nullptr);

        // Child elements recurse, so nesting follows the XML; text children are dropped.
        for (const auto* child : xml.getChildIterator())
            if (! child->isTextElement())
                tree.appendChild (fromXml (*child), nullptr);

        return tree;
    }

    void removeParamEntries (juce::ValueTree& tree, const juce::String& id)
    {
        // Walking backwards keeps the indices of unvisited children valid after each removal.
        for (int i = tree.getNumChildren(); --i >= 0;)
            if (isParamWithId (tree.getChild (i), id))
                tree.removeChild (i, nullptr);
    }

    bool carryOverParam (const juce::ValueTree& liveCopy, juce::ValueTree& tree, const juce::String& id)
    {
        // Removing first leaves at most the appended copy, and since it goes at the end it is also
        // the child JUCE binds to.
        removeParamEntries (tree, id);

        // Only liveCopy's direct children are searched, and the first match is taken.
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
        // A slot never stores the bypass; loadStateBlob puts the live one back with
        // carryOverParam.
        removeParamEntries (tree, ParameterIds::bypassOn);
        ensureParamEntry (tree, ParameterIds::tonePost, 0.0f);
    }

    void resetParamValuesToDefaults (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        for (auto node : paramNodesOf (tree))
        {
            // Nodes whose id names no parameter keep their value.
            if (auto* parameter = parameters.getParameter (node.getProperty (idProperty).toString()))
                node.setProperty (valueProperty, defaultRealValue (*parameter), nullptr);
        }
    }

    void migrateFilterOffSentinels (juce::ValueTree& tree)
    {
        // A marked tree returns untouched, so a second run never moves a value again: a marked low
        // cut of 0 stays 0.
        if (tree.hasProperty (filterOffSentinelsVersion))
            return;

        for (auto node : paramNodesOf (tree))
        {
            const auto id = node.getProperty (idProperty).toString();
            const auto value = readParameterNumber (node.getProperty (valueProperty));

            // Values within 0.0001 of the old OFF values move: a low cut of 10.00005 becomes 0 but
            // 10.001 stays, and a high cut of 20000 becomes 20001. The tree is marked even when
            // nothing matched.
            if (id == ParameterIds::outLowCutFreq && std::abs (value - 10.0) <= 0.0001)
                node.setProperty (valueProperty, 0.0, nullptr);
            else if (id == ParameterIds::outHighCutFreq && std::abs (value - 20000.0) <= 0.0001)
                node.setProperty (valueProperty, 20001.0, nullptr);
        }

        markFilterOffSentinels (tree);
    }

    void markFilterOffSentinels (juce::ValueTree& tree)
    {
        tree.setProperty (filterOffSentinelsVersion, 1, nullptr);
    }

    juce::ValueTree reduceToBoundParameters (const juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        juce::ValueTree reduced (tree.getType());

        // The mark is written as 1 whatever value the source held.
        if (tree.hasProperty (filterOffSentinelsVersion))
            reduced.setProperty (filterOffSentinelsVersion, 1, nullptr);

        for (int i = 0; i < tree.getNumChildren(); ++i)
        {
            const auto child = tree.getChild (i);
            const auto id = child.getProperty (idProperty).toString();
            const auto* parameter = parameters.getParameter (id);

            // Each parameter therefore gets at most one entry, in the order of the children it
            // binds to.
            if (parameter == nullptr || isBoundLater (tree, i, id))
                continue;

            juce::ValueTree entry (paramType);
            entry.setProperty (idProperty, id, nullptr);

            // With no value property the entry carries only its id, and loading gives the
            // parameter its default.
            if (const auto* value = child.getPropertyPointer (valueProperty))
            {
                const auto finite = readFiniteParameterValue (*value, parameter->getNormalisableRange());

                // A non-finite value drops the whole entry, so the parameter loads as if the tree
                // did not name it.
                if (! finite.has_value())
                    continue;

                entry.setProperty (valueProperty, *finite, nullptr);
            }

            reduced.appendChild (entry, nullptr);
        }

        return reduced;
    }

    juce::ValueTree retyped (const juce::ValueTree& tree, const juce::Identifier& type)
    {
        juce::ValueTree result (type);
        result.copyPropertiesAndChildrenFrom (tree, nullptr);
        return result;
    }

    void writeParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters)
    {
        juce::StringArray bound;

        // Scanning from the end reaches the bound child first; `bound` makes earlier children with
        // the same id get skipped.
        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            auto node = tree.getChild (i);
            const auto id = node.getProperty (idProperty).toString();
            const auto* value = parameters.getRawParameterValue (id);

            if (value == nullptr || bound.contains (id))
                continue;

            bound.add (id);
            const auto* written = node.getPropertyPointer (valueProperty);

            // A host-set NaN is written as the default, so no "nan" text is saved.
            const auto current = finiteValueOf (*parameters.getParameter (id), value->load());

            // A node whose value already reads as the same float keeps its spelling; only a
            // missing or different value is rewritten.
            if (written == nullptr || (float) *written != current)
                node.setProperty (valueProperty, current, nullptr);
        }
    }

    bool setBoundValue (juce::ValueTree& tree, const juce::String& id, float value)
    {
        // Searching from the end finds the bound child, whatever its type.
        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            auto node = tree.getChild (i);

            if (node.getProperty (idProperty).toString() == id)
            {
                node.setProperty (valueProperty, value, nullptr);
                return true;
            }
        }

        return false;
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
        // True only when copyXmlToBinary put something in the blob.
        return ! blob.isEmpty();
    }
} // namespace StateTree
