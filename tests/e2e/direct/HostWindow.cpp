/*
 * Gives the host a window of its own on a separate Xlib connection. The window is created at the
 * view's size, its size is pinned with window-manager hints, and it is mapped. The constructor
 * then polls for up to twenty seconds until the window is viewable. Resize moves the pinned size
 * along with the window. The events that mapping and resizing produce are drained and dropped. The
 * destructor destroys the window and closes the connection.
 */
#include "tests/e2e/direct/HostWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <thread>

namespace qel::test::direct
{
    // Holds the Xlib types, so that the header needs no Xlib include.
    struct HostWindow::Connection
    {
        Display* display = nullptr;
        Window window = 0;
        // Set once, at the end of the constructor; it is not updated later.
        bool showing = false;
    };

    namespace
    {
        bool isViewable (Display* display, Window window)
        {
            XWindowAttributes attributes {};
            // A failed attribute query returns zero and counts as not viewable.
            return XGetWindowAttributes (display, window, &attributes) != 0 && attributes.map_state == IsViewable;
        }

        // The size the plug-in's view asked for, which the window manager is not to change.
        void keepSize (Display* display, Window window, int width, int height)
        {
            XSizeHints hints {};
            // Equal minimum and maximum sizes pin the size, so the window manager cannot resize
            // the window.
            hints.flags = PMinSize | PMaxSize;
            hints.min_width = hints.max_width = width;
            hints.min_height = hints.max_height = height;
            XSetWMNormalHints (display, window, &hints);
        }

        // The events of the host's own window matter to no test; they are read so that they do
        // not pile up on the connection.
        void discardEvents (Display* display)
        {
            while (XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
            }
        }
    } // namespace

    HostWindow::HostWindow (int width, int height, const char* title)
        : connection (std::make_unique<Connection>())
    {
        auto* display = connection->display = XOpenDisplay (nullptr);

        // With no display, the window stays 0 and showing stays false; the destructor and resize
        // check the display before using either.
        if (display == nullptr)
            return;

        const auto screen = DefaultScreen (display);
        connection->window = XCreateSimpleWindow (display, RootWindow (display, screen), 100, 100,
                                                  (unsigned int) width, (unsigned int) height, 0,
                                                  BlackPixel (display, screen), BlackPixel (display, screen));
        XStoreName (display, connection->window, title);

        keepSize (display, connection->window, width, height);

        XSelectInput (display, connection->window, StructureNotifyMask);
        XMapWindow (display, connection->window);
        // Flushes the create and map requests to the server before polling starts.
        XSync (display, False);

        // The window manager maps the window in its own time; polled, with a generous bound.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        // Polled every 5 ms until the window is viewable or the bound has passed.
        while (! isViewable (display, connection->window) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (5));

        connection->showing = isViewable (display, connection->window);
        // Drops the events that mapping produced, such as the structure events selected above.
        discardEvents (display);
    }

    HostWindow::~HostWindow()
    {
        if (connection->display == nullptr)
            return;

        if (connection->window != 0)
            XDestroyWindow (connection->display, connection->window);

        XCloseDisplay (connection->display);
    }

    bool HostWindow::isShowing() const
    {
        return connection->showing;
    }

    unsigned long HostWindow::id() const
    {
        return connection->window;
    }

    void HostWindow::resize (int width, int height)
    {
        auto* display = connection->display;

        // Non-positive sizes are ignored, as is a window whose display never opened.
        if (display == nullptr || width <= 0 || height <= 0)
            return;

        // The pinned range moves first, so that the new size lies within the hints.
        keepSize (display, connection->window, width, height);
        XResizeWindow (display, connection->window, (unsigned int) width, (unsigned int) height);
        XSync (display, False);
        discardEvents (display);
    }
} // namespace qel::test::direct
