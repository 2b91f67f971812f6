#pragma once

#include "tests/e2e/direct/HostObject.h"

#include <atomic>
#include <functional>
#include <mutex>

namespace qel::test::direct
{
    /** The host's IComponentHandler, which the controller calls for the edits made in the
        plug-in (performEdit inside beginEdit and endEdit) and to have the host reread it. Each
        call is counted; a test can hook it to act as a host would at that moment (save the state,
        say). A hook may be set or replaced while the plug-in calls from another thread; it runs
        on the thread that made the call, with no lock of this object held. */
    class ComponentHandler : public HostObject<Steinberg::Vst::IComponentHandler>
    {
    public:
        using EditHook = std::function<void (Steinberg::Vst::ParamID)>;
        using PerformEditHook = std::function<void (Steinberg::Vst::ParamID, Steinberg::Vst::ParamValue)>;
        using RestartHook = std::function<void (Steinberg::int32 flags)>;

        static Steinberg::IPtr<ComponentHandler> create();

        void onBeginEdit (EditHook hook);
        void onPerformEdit (PerformEditHook hook);
        void onEndEdit (EditHook hook);
        void onRestartComponent (RestartHook hook);

        int countBeginEdits() const noexcept { return beginEdits; }
        int countPerformEdits() const noexcept { return performEdits; }
        int countEndEdits() const noexcept { return endEdits; }
        int countRestarts() const noexcept { return restarts; }

        Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
        Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue valueNormalized) override;
        Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
        Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    private:
        ComponentHandler() = default;

        template <typename Hook>
        Hook copyOf (const Hook& hook) const
        {
            const std::lock_guard<std::mutex> lock (hooksLock);
            return hook;
        }

        mutable std::mutex hooksLock;
        EditHook beginEditHook, endEditHook;
        PerformEditHook performEditHook;
        RestartHook restartHook;
        std::atomic<int> beginEdits { 0 }, performEdits { 0 }, endEdits { 0 }, restarts { 0 };
    };
} // namespace qel::test::direct
