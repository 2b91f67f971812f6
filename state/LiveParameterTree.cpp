#include "state/LiveParameterTree.h"

namespace LiveParameterTree
{
    bool replace (juce::AudioProcessorValueTreeState& parameters, const std::function<juce::ValueTree (juce::ValueTree flushedCopy)>& makeTree)
    {
        const auto tree = makeTree (parameters.copyState());

        if (! tree.isValid())
            return false;

        parameters.replaceState (tree);
        return true;
    }
} // namespace LiveParameterTree
