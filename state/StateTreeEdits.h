#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Edits applied to every parameter tree that is stored in or loaded from a compare slot. They
// never record undo and compare types, ids and property names exactly. (hasParamEntry and
// ensureParamEntry, shared with the preset loader, are in ParamEntries.h.)
namespace StateTree
{
    /** The tree of an element read from outside, as juce::ValueTree::fromXml builds it but with
        every attribute taken as text: JUCE's conversion decodes an attribute named "base64:..."
        with a decoder that trusts the byte count the text gives (a negative count throws, a huge
        one allocates gigabytes). Text elements are skipped, as JUCE skips them. */
    juce::ValueTree fromXml (const juce::XmlElement& xml);

    /** Removes every direct PARAM child with this id; deeper entries stay. */
    void removeParamEntries (juce::ValueTree& tree, const juce::String& id);

    /** Replaces the tree's direct PARAM children with this id by a copy of liveCopy's first one;
        false when liveCopy has none (the tree then has no such entry). */
    bool carryOverParam (const juce::ValueTree& liveCopy, juce::ValueTree& tree, const juce::String& id);

    /** No "isStateA" on the root, no bypass entry (the bypass belongs to the processor, never to
        a slot) and always a tonePost entry. */
    void sanitiseStateTree (juce::ValueTree& tree);

    /** Sets every PARAM naming a parameter to that parameter's default value. */
    void resetParamValuesToDefaults (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters);

    /** Moves trees written before the cut filters had OFF values of their own (10 Hz and
        20000 Hz meant OFF then) to the sentinels 0 and 20001, and marks them as moved. */
    void migrateFilterOffSentinels (juce::ValueTree& tree);

    /** Marks the tree ("filterOffSentinelsVersion" = 1) as holding cut-filter values as the
        parameters take them today, so that no later read moves them. */
    void markFilterOffSentinels (juce::ValueTree& tree);

    /** The tree as the plug-in reads it: a tree of the same type, with the cut-filter mark
        ("filterOffSentinelsVersion" = 1) when this one has it, and for each parameter the child
        JUCE binds it to (the last direct child carrying its id, of any type) as a PARAM entry.
        The entry's value is the finite value that binding gives, clamped to the parameter's
        range (readFiniteParameterValue), written as the float it is; a child without a value
        gives an entry without one. A bound child whose value is not a finite number is left
        out, as if the tree did not name that parameter. (Made the live state, the tree gives a
        parameter without an entry, or with an entry without a value, its default.) Nothing else
        is kept: other attributes, other children, deeper entries and text are never read, and
        would otherwise be carried into every later save, however large. */
    juce::ValueTree reduceToBoundParameters (const juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters);

    /** A tree of the given type holding a copy of the tree's properties and children: how a
        tree an older version wrote under another type becomes one the plug-in takes. */
    juce::ValueTree retyped (const juce::ValueTree& tree, const juce::Identifier& type);

    /** Gives the node each parameter is bound to (the last direct child carrying its id, whatever
        its type, as JUCE binds them) the parameter's value, where the node holds none or reads as
        another number: what JUCE itself writes there once the parameter changes. A copy of the live
        tree taken with this reads the same whatever the parameters held before the last restore.
        A parameter whose value is not finite (a host can set one to NaN) is written as its
        default, so that no "nan" is ever saved. */
    void writeParameterValues (juce::ValueTree& tree, juce::AudioProcessorValueTreeState& parameters);

    /** Writes value (as the float it is) into the node JUCE binds the parameter id to: the last
        direct child carrying the id, whatever its type. False when the tree has none. */
    bool setBoundValue (juce::ValueTree& tree, const juce::String& id, float value);

    /** Writes the tree as a slot blob; false (and an empty blob) when it yields no XML. */
    bool serialiseStateTree (const juce::ValueTree& tree, juce::MemoryBlock& blob);
} // namespace StateTree
