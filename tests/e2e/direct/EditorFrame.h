#pragma once

#include "tests/e2e/direct/HostRunLoop.h"
#include "tests/e2e/direct/HostWindow.h"

namespace qel::test::direct
{
    /** The host's side of a plug-in's view (Steinberg::IPlugFrame): it resizes the host's window
        when the view asks, and answers a query for Steinberg::Linux::IRunLoop with the host's run
        loop, which is how a Linux plug-in finds it. */
    class EditorFrame : public Steinberg::IPlugFrame
    {
    public:
        explicit EditorFrame (HostRunLoop& runLoopToLend);

        /** The window the view lives in; none while the view is not attached. */
        void setWindow (HostWindow* windowToResize);

        //==============================================================================
        Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

        // Owned by the test and outliving the view, so not counted, like the run loop it lends.
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
        Steinberg::uint32 PLUGIN_API release() override { return 1000; }

    private:
        HostRunLoop& runLoop;
        HostWindow* window = nullptr;
        bool answeringResize = false;
    };
} // namespace qel::test::direct
