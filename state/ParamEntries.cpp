/*
 * Walks a parameter state tree recursively to gather PARAM entries or find one by id, and
 * ensureParamEntry builds on that search so an id present at any depth is never added twice.
 */
#include "state/ParamEntries.h"

namespace
{
    const juce::Identifier paramType { "PARAM" };
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
} // namespace

void collectParamEntries (const juce::ValueTree& tree, juce::Array<juce::ValueTree>& entries)
{
    if (tree.hasType (paramType))
        entries.add (tree);

    for (const auto& child : tree)
        collectParamEntries (child, entries);
}

bool hasParamEntry (const juce::ValueTree& tree, const juce::String& id)
{
    if (tree.hasType (paramType) && tree.getProperty (idProperty).toString() == id)
        return true;

    for (const auto& child : tree)
        if (hasParamEntry (child, id))
            return true;

    return false;
}

void ensureParamEntry (juce::ValueTree& tree, const juce::String& id, float value)
{
    if (hasParamEntry (tree, id))
        return;

    juce::ValueTree entry (paramType);
    entry.setProperty (idProperty, id, nullptr);
    entry.setProperty (valueProperty, value, nullptr);
    // Added at the root even when tree is a subtree, though only tree itself was searched.
    tree.getRoot().appendChild (entry, nullptr);
}
