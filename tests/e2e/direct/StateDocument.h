#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <memory>
#include <vector>

namespace qel::test::direct
{
    /** Reads what the component's getState wrote: Qel's own document (the block the processor
        writes, with the VST3 client's private data behind it) and, inside it, the live slot's
        parameter values. */
    struct StateDocument
    {
        /** The document's root element; null when the state holds none. */
        static std::unique_ptr<juce::XmlElement> read (const std::vector<char>& componentState);

        /** The live slot's parameters: id to real (not normalised) value, as the document stores
            them. Empty when the state holds no readable live slot. */
        static std::map<juce::String, double> liveValues (const std::vector<char>& componentState);
    };
} // namespace qel::test::direct
