#include "state/LiveParameterTree.h"

namespace LiveParameterTree
{
    const juce::Identifier& type()
    {
        static const juce::Identifier liveType { "QELParamsV3_RESET" };
        return liveType;
    }

    bool replace (juce::AudioProcessorValueTreeState& parameters, const std::function<juce::ValueTree (juce::ValueTree flushedCopy)>& makeTree)
    {
        const auto tree = makeTree (parameters.copyState());

        if (! tree.isValid())
            return false;

        parameters.replaceState (tree);
        return true;
    }
} // namespace LiveParameterTree
