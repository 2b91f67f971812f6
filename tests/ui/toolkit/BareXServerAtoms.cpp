// Lets the tests that need a real window run on a bare X server (Xvfb, as CI uses) without a
// window manager. JUCE 7 looks several window-manager atoms up with "only if it exists" and then
// uses them unchecked, so on a server where no window manager ever created them it sends atom 0
// and Xlib ends the process with BadAtom. Creating the atoms beforehand is all a window manager
// would have done. This runs before main, before JUCE opens its own display connection and caches
// the atoms; without a display it does nothing. The connection stays open for the whole run: Xvfb
// forgets its atoms when its last client disconnects.
#include <cstdlib>
#include <dlfcn.h>
#include <initializer_list>

namespace
{
    struct BareXServerAtoms
    {
        BareXServerAtoms()
        {
            if (std::getenv ("DISPLAY") == nullptr)
                return;

            auto* x11 = dlopen ("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);

            if (x11 == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);
            using InternAtom = unsigned long (*) (void*, const char*, int);

            auto openDisplay = reinterpret_cast<OpenDisplay> (dlsym (x11, "XOpenDisplay"));
            auto internAtom = reinterpret_cast<InternAtom> (dlsym (x11, "XInternAtom"));

            if (openDisplay == nullptr || internAtom == nullptr)
                return;

            display = openDisplay (nullptr);

            if (display != nullptr)
                for (auto* name : { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "WM_CHANGE_STATE", "WM_STATE",
                                    "_NET_WM_PING", "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_NORMAL",
                                    "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN",
                                    "_NET_WM_STATE_FULLSCREEN", "_NET_WM_ALLOWED_ACTIONS", "_NET_FRAME_EXTENTS",
                                    "_NET_WORKAREA", "_MOTIF_WM_HINTS", "_WIN_HINTS", "KWM_WIN_DECORATION",
                                    "_KDE_NET_WM_WINDOW_TYPE_OVERRIDE" })
                    internAtom (display, name, 0);
        }

        void* display = nullptr;
    };

    const BareXServerAtoms bareXServerAtoms;
} // namespace
