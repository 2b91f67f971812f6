#include "state/presets/PresetManager.h"

#include "engine/parameters/ParameterIds.h"
#include "state/LiveParameterTree.h"
#include "state/ParameterValueReading.h"
#include "state/presets/PresetFileReader.h"
#include "state/StateTreeEdits.h"

#include <utility>
#include <vector>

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
    const auto& liveType = LiveParameterTree::type();

    if (tree.getType() != liveType)
    {
        // Presets of older versions carry another root name; they are trusted only from the
        // preset folders, never from an arbitrary place.
        if (! liesInsideKnownRoot (file))
            return false;

        tree = StateTree::retyped (tree, liveType);
    }

    tree.removeProperty (isStateAProperty, nullptr);

    const LiveParameterTree::ScopedChange change (liveTree);

    if (applyPresetParams (tree))
        return true;

    // Only what binds to a parameter becomes the live state: the rest would never be read, and
    // would be carried into every saved state and preset written from now on.
    auto reduced = StateTree::reduceToBoundParameters (tree, parameters);
    ensureParamEntry (reduced, ParameterIds::tonePost, 0.0f);

    // The parameters take the file's values as they stand, as they take those of a file with
    // usable entries, so the live tree keeps its mark. Without it every state saved from now on would read
    // as written before the cut filters had OFF values of their own: a restore would migrate it
    // and save different bytes.
    StateTree::markFilterOffSentinels (reduced);

    return liveTree.replace ([&reduced] (juce::ValueTree)
                             { return reduced; });
}

bool PresetManager::applyPresetParams (const juce::ValueTree& tree)
{
    auto& parameters = *processorParameters;

    juce::Array<juce::ValueTree> entries;
    collectParamEntries (tree, entries);

    std::vector<std::pair<juce::String, float>> values;
    bool sawTonePost = false;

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

        values.emplace_back (id, *value);
    }

    if (values.empty())
        return false;

    const LiveParameterTree::ScopedChange change (liveTree);

    // Written into the entries the parameters are bound to, in the file's order, so that a
    // parameter named twice takes its last value. Parameters the file does not name keep theirs:
    // the copy is flushed, so it holds every parameter's current value.
    liveTree.replace ([&values] (juce::ValueTree live)
                      {
                          for (const auto& [id, value] : values)
                              StateTree::setBoundValue (live, id, value);

                          return live; });

    // Set on the parameter itself, not through the tree: a switch already off may still hold a
    // normalised value other than 0 (a host's 0.2 reads as off), which the tree would leave, and
    // the baseline captured next would keep it.
    if (! sawTonePost)
        if (auto* tonePost = parameters.getParameter (ParameterIds::tonePost))
            tonePost->setValueNotifyingHost (tonePost->convertTo0to1 (0.0f));

    return true;
}
