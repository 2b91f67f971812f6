#include "state/PresetManager.h"

#include "engine/ParameterIds.h"
#include "state/ParameterValueReading.h"
#include "state/PresetFileReader.h"
#include "state/StateTreeEdits.h"

namespace
{
    const juce::Identifier idProperty { "id" };
    const juce::Identifier valueProperty { "value" };
    const juce::Identifier isStateAProperty { "isStateA" };
} // namespace

bool PresetManager::loadPresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! PresetFileReader::readRegularFile (file, bytes))
        return false;

    const auto xml = PresetFileReader::parsePresetXml (bytes);

    if (xml == nullptr)
        return false;

    auto tree = StateTree::fromXml (*xml);

    if (! tree.isValid())
        return false;

    auto& parameters = *processorParameters;
    const auto liveType = parameters.state.getType();

    if (tree.getType() != liveType)
    {
        // Presets of older versions carry another root name; they are trusted only from the
        // preset folders, never from an arbitrary place.
        if (! liesInsideKnownRoot (file))
            return false;

        tree = StateTree::retyped (tree, liveType);
    }

    tree.removeProperty (isStateAProperty, nullptr);

    if (applyPresetParams (tree))
        return true;

    // Only what binds to a parameter becomes the live state: the rest would never be read, and
    // would be carried into every saved state and preset written from now on.
    auto reduced = StateTree::reduceToBoundParameters (tree, parameters);
    ensureParamEntry (reduced, ParameterIds::tonePost, 0.0f);

    // The parameters take the file's values as they stand, as they take a file's entries one by
    // one, so the live tree keeps its mark. Without it every state saved from now on would read
    // as written before the cut filters had OFF values of their own: a restore would migrate it
    // and save different bytes.
    StateTree::markFilterOffSentinels (reduced);
    parameters.replaceState (reduced);
    return true;
}

bool PresetManager::applyPresetParams (const juce::ValueTree& tree)
{
    auto& parameters = *processorParameters;

    // The tree follows the parameters on a timer; a value still waiting there would make a
    // preset value that equals the stale one look like no change, and the parameter would keep
    // its newer value. Copying the state flushes them all first.
    parameters.copyState();

    juce::Array<juce::ValueTree> entries;
    collectParamEntries (tree, entries);

    bool sawTonePost = false;
    bool applied = false;

    for (const auto& entry : entries)
    {
        const auto id = entry.getProperty (idProperty).toString().trim();

        if (id.isEmpty())
            continue;

        if (id == ParameterIds::tonePost)
            sawTonePost = true;

        const auto* parameter = parameters.getParameter (id);

        if (parameter == nullptr)
            continue;

        const auto text = entry.getProperty (valueProperty).toString().trim();

        if (text.isEmpty())
            continue;

        // A value that does not read as a finite number ("nan", "inf", "1e999") is skipped like
        // an empty one: the parameter keeps its value.
        const auto value = readFiniteParameterValue (text, parameter->getNormalisableRange());

        if (! value.has_value())
            continue;

        parameters.getParameterAsValue (id).setValue (*value);
        applied = true;
    }

    if (applied && ! sawTonePost)
        if (auto* tonePost = parameters.getParameter (ParameterIds::tonePost))
            tonePost->setValueNotifyingHost (tonePost->convertTo0to1 (0.0f));

    return applied;
}
