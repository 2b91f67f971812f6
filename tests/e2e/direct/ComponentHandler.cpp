/*
 * Counts each IComponentHandler call and forwards it to a hook the test sets. The setters replace
 * a hook under hooksLock. Each call first raises its atomic counter, then runs a copy of the hook
 * taken under the same lock. The hook therefore runs unlocked, and a hook replaced at that moment
 * still finishes on its old copy.
 */
#include "tests/e2e/direct/ComponentHandler.h"

namespace qel::test::direct
{
    using namespace Steinberg;

    // owned takes over the reference the object is created with, so the returned IPtr is its only
    // holder until the plug-in takes one.
    IPtr<ComponentHandler> ComponentHandler::create() { return owned (new ComponentHandler()); }

    void ComponentHandler::onBeginEdit (EditHook hook)
    {
        const std::lock_guard<std::mutex> lock (hooksLock);
        beginEditHook = std::move (hook);
    }

    void ComponentHandler::onPerformEdit (PerformEditHook hook)
    {
        const std::lock_guard<std::mutex> lock (hooksLock);
        performEditHook = std::move (hook);
    }

    void ComponentHandler::onEndEdit (EditHook hook)
    {
        const std::lock_guard<std::mutex> lock (hooksLock);
        endEditHook = std::move (hook);
    }

    void ComponentHandler::onRestartComponent (RestartHook hook)
    {
        const std::lock_guard<std::mutex> lock (hooksLock);
        restartHook = std::move (hook);
    }

    tresult PLUGIN_API ComponentHandler::beginEdit (Vst::ParamID id)
    {
        // The count rises before the hook runs, so a hook already sees its own call counted. Each
        // call answers kResultOk whether or not a hook is set.
        ++beginEdits;

        if (const auto hook = copyOf (beginEditHook))
            hook (id);

        return kResultOk;
    }

    tresult PLUGIN_API ComponentHandler::performEdit (Vst::ParamID id, Vst::ParamValue valueNormalized)
    {
        ++performEdits;

        if (const auto hook = copyOf (performEditHook))
            hook (id, valueNormalized);

        return kResultOk;
    }

    tresult PLUGIN_API ComponentHandler::endEdit (Vst::ParamID id)
    {
        ++endEdits;

        if (const auto hook = copyOf (endEditHook))
            hook (id);

        return kResultOk;
    }

    tresult PLUGIN_API ComponentHandler::restartComponent (int32 flags)
    {
        ++restarts;

        if (const auto hook = copyOf (restartHook))
            hook (flags);

        return kResultOk;
    }
} // namespace qel::test::direct
