/*
 * Answers a plug-in view's requests as the host's frame. resizeView resizes the host window given
 * through setWindow and confirms the size to the view through onSize. queryInterface lends out the
 * HostRunLoop the frame was built with.
 */
#include "tests/e2e/direct/EditorFrame.h"

namespace qel::test::direct
{
    using namespace Steinberg;

    EditorFrame::EditorFrame (HostRunLoop& runLoopToLend)
        : runLoop (runLoopToLend)
    {
    }

    void EditorFrame::setWindow (HostWindow* windowToResize)
    {
        window = windowToResize;
    }

    tresult PLUGIN_API EditorFrame::resizeView (IPlugView* view, ViewRect* newSize)
    {
        if (view == nullptr || newSize == nullptr)
            return kInvalidArgument;

        // With no window set, the request is still confirmed to the view.
        if (window != nullptr)
            window->resize (newSize->getWidth(), newSize->getHeight());

        // A host confirms the size it gave with onSize; a view that asks again from there is
        // answered once, not in a circle.
        if (! answeringResize)
        {
            answeringResize = true;
            // The view is given exactly the width and height it asked for, at origin (0, 0).
            ViewRect given (0, 0, newSize->getWidth(), newSize->getHeight());
            view->onSize (&given);
            answeringResize = false;
        }

        return kResultTrue;
    }

    tresult PLUGIN_API EditorFrame::queryInterface (const TUID queried, void** object)
    {
        // No reference is added here, since addRef and release return fixed values and the test
        // owns the frame.
        if (FUnknownPrivate::iidEqual (queried, IPlugFrame::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
        {
            *object = static_cast<IPlugFrame*> (this);
            return kResultOk;
        }

        if (FUnknownPrivate::iidEqual (queried, Linux::IRunLoop::iid))
        {
            *object = static_cast<Linux::IRunLoop*> (&runLoop);
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }
} // namespace qel::test::direct
