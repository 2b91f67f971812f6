#pragma once

#include "tests/e2e/direct/EditorFrame.h"
#include "tests/e2e/direct/HostRunLoop.h"
#include "tests/e2e/direct/HostWindow.h"

#include <memory>

namespace qel::test::direct
{
    /** A plug-in's editor as a Linux host shows it: the view the edit controller creates
        ("editor"), embedded in a window of the host's own and run by the host's run loop. Opening
        and closing are separate steps, so that a test can watch each. */
    class HostedEditor
    {
    public:
        /** Creates the view and gives it the host's frame; shows nothing yet. */
        HostedEditor (Steinberg::Vst::IEditController& controller, HostRunLoop& runLoop);

        /** Closes the view if it is open, and releases it. */
        ~HostedEditor();

        HostedEditor (const HostedEditor&) = delete;
        HostedEditor& operator= (const HostedEditor&) = delete;

        /** True when the controller made a view that embeds in an X window. */
        bool hasView() const;

        /** Opens a window of the size the view asks for and attaches the view to it: what
            IPlugView::attached returned, or kResultFalse when there is no view or no window. */
        Steinberg::tresult open();

        /** Detaches the view (IPlugView::removed) and closes the window. */
        void close();

        bool isOpen() const { return attached; }

        /** The host's window the view is attached to; 0 while closed. */
        unsigned long windowId() const;

        /** The size the view asked for when it opened. */
        Steinberg::ViewRect size() const { return viewSize; }

    private:
        Steinberg::IPlugView* view = nullptr;
        EditorFrame frame;
        std::unique_ptr<HostWindow> window;
        Steinberg::ViewRect viewSize;
        bool attached = false;
    };
} // namespace qel::test::direct
