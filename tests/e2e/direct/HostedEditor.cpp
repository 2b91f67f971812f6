/*
 * Holds one editor view of the controller through its life. The view is kept only when it embeds
 * in an X window, and is given the frame straight away. Open sizes a host window from the view's
 * getSize and attaches the view to it. Close calls removed and drops the window. The frame's
 * window and the owned window are always set and cleared together.
 */
#include "tests/e2e/direct/HostedEditor.h"

namespace qel::test::direct
{
    using namespace Steinberg;

    HostedEditor::HostedEditor (Vst::IEditController& controller, HostRunLoop& runLoop)
        : view (controller.createView (Vst::ViewType::kEditor))
        , frame (runLoop)
    {
        if (view == nullptr)
            return;

        // A view that cannot embed is released at once, so hasView is false.
        if (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue)
        {
            view->release();
            view = nullptr;
            return;
        }

        view->setFrame (&frame);
    }

    HostedEditor::~HostedEditor()
    {
        close();

        if (view != nullptr)
        {
            // The frame is taken away before the last release, and after close has detached the
            // view.
            view->setFrame (nullptr);
            view->release();
        }
    }

    bool HostedEditor::hasView() const
    {
        return view != nullptr;
    }

    tresult HostedEditor::open()
    {
        // Refused when there is no view or when the view is already attached.
        if (view == nullptr || attached)
            return kResultFalse;

        if (view->getSize (&viewSize) != kResultTrue || viewSize.getWidth() <= 0 || viewSize.getHeight() <= 0)
            return kResultFalse;

        window = std::make_unique<HostWindow> (viewSize.getWidth(), viewSize.getHeight(), "Qel (hosted directly)");

        if (! window->isShowing())
        {
            window.reset();
            return kResultFalse;
        }

        // The frame is given the window before the view attaches, and loses it again if attaching
        // fails.
        frame.setWindow (window.get());
        const auto result = view->attached (reinterpret_cast<void*> (window->id()), kPlatformTypeX11EmbedWindowID);
        attached = result == kResultTrue;

        if (! attached)
        {
            frame.setWindow (nullptr);
            window.reset();
        }

        return result;
    }

    void HostedEditor::close()
    {
        if (! attached)
            return;

        view->removed();
        attached = false;
        frame.setWindow (nullptr);
        window.reset();
    }

    unsigned long HostedEditor::windowId() const
    {
        return window == nullptr ? 0 : window->id();
    }
} // namespace qel::test::direct
