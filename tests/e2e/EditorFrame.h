#pragma once

#include "tests/e2e/HostRunLoop.h"
#include "tests/e2e/HostWindow.h"

namespace qel::test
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

        /** How often the view asked for another size. */
        int numResizeRequests() const { return resizeRequests; }

        //==============================================================================
        Steinberg::tresult PLUGIN_API resizeView (Steinberg::IPlugView* view, Steinberg::ViewRect* newSize) override;

        // Owned by the host and outliving the view: not counted.
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
        Steinberg::uint32 PLUGIN_API release() override { return 1000; }

    private:
        HostRunLoop& runLoop;
        HostWindow* window = nullptr;
        int resizeRequests = 0;
        bool answeringResize = false;
    };
} // namespace qel::test
