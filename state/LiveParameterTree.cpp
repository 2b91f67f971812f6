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

    // Each job is a change of its own; the lock is still held. A job may not leave another
    // behind (runAfterChange refuses it), so a host that restores from every notification a
    // restore sends cannot make them run for ever.
    const juce::ScopedValueSetter<bool> running (tree.runningAfterChange, true);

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

bool LiveParameterTree::runAfterChange (std::function<void()> job)
{
    jassert (isChanging());

    if (runningAfterChange)
        return false;

    afterChange.push_back (std::move (job));
    return true;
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
