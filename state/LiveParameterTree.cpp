#include "state/LiveParameterTree.h"

#include <utility>

LiveParameterTree::LiveParameterTree (juce::AudioProcessorValueTreeState& parametersToUse)
    : parameters (parametersToUse)
{
}

const juce::Identifier& LiveParameterTree::type()
{
    static const juce::Identifier liveType { "QELParamsV3_RESET" };
    return liveType;
}

//==============================================================================
LiveParameterTree::ScopedChange::ScopedChange (LiveParameterTree& treeToChange)
    : tree (treeToChange)
    , lock (treeToChange.stateLock)
{
    ++tree.changeDepth;
}

LiveParameterTree::ScopedChange::~ScopedChange()
{
    if (--tree.changeDepth > 0)
        return;

    // Each job is a change of its own and may leave more jobs behind; the lock is still held.
    while (! tree.afterChange.empty())
    {
        const auto job = std::move (tree.afterChange.front());
        tree.afterChange.erase (tree.afterChange.begin());
        job();
    }
}

bool LiveParameterTree::isChanging() const noexcept
{
    return changeDepth > 0;
}

void LiveParameterTree::runAfterChange (std::function<void()> job)
{
    jassert (isChanging());
    afterChange.push_back (std::move (job));
}

//==============================================================================
bool LiveParameterTree::replace (const std::function<juce::ValueTree (juce::ValueTree flushedCopy)>& makeTree)
{
    const ScopedChange change (*this);
    const auto tree = makeTree (parameters.copyState());

    if (! tree.isValid())
        return false;

    parameters.replaceState (tree);
    return true;
}
