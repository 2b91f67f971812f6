/*
 * Drives and reads an X display for end-to-end tests, and runs a private Xvfb server with Openbox
 * for them. XDisplayDriver opens one Xlib connection from $DISPLAY when it is constructed and uses
 * it for every lookup, fake input event and image read; each input call ends with XSync, so the
 * server has handled the events before the call returns. PrivateXServer picks a free display
 * number, starts Xvfb there and points $DISPLAY at it, then starts Openbox and waits for a file
 * Openbox touches once it is up. A driver or any other connection therefore has to be opened after
 * the server. Child processes are started with posix_spawnp with their output discarded, and
 * stopped with SIGTERM.
 */
#include "tests/e2e/XDisplayDriver.h"
#include "tests/support/TemporaryFolder.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace qel::test
{
    // Holds the Xlib state behind the header's opaque pointer, so Xlib types appear only in this
    // file.
    struct XDisplayDriver::Connection
    {
        // Null when the display named by $DISPLAY could not be opened; every method checks it
        // before use.
        Display* display = nullptr;
        bool hasXTest = false;
    };

    XDisplayDriver::XDisplayDriver()
        : connection (std::make_unique<Connection>())
    {
        // XOpenDisplay with null reads $DISPLAY at this moment, so a later change of $DISPLAY does
        // not move this connection.
        connection->display = XOpenDisplay (nullptr);

        if (connection->display != nullptr)
        {
            int eventBase = 0, errorBase = 0, major = 0, minor = 0;
            // XTest is probed once. Without it click and typeKey do nothing, while focus and
            // capture still work on an open display.
            connection->hasXTest = XTestQueryExtension (connection->display, &eventBase, &errorBase, &major, &minor) != 0;
        }
    }

    XDisplayDriver::~XDisplayDriver()
    {
        if (connection->display != nullptr)
            XCloseDisplay (connection->display);
    }

    bool XDisplayDriver::isUsable() const
    {
        return connection->display != nullptr && connection->hasXTest;
    }

    unsigned long XDisplayDriver::findWindowOfSize (unsigned long top, int width, int height) const
    {
        auto* display = connection->display;

        if (display == nullptr || top == 0)
            return 0;

        unsigned long found = 0;
        XWindowAttributes attributes {};

        // The window itself matches when it is viewable and its size is exactly the one asked for.
        // A failed attribute query leaves it unmatched.
        if (XGetWindowAttributes (display, (Window) top, &attributes) != 0 && attributes.map_state == IsViewable && attributes.width == width && attributes.height == height)
            found = top;

        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        // Every child is searched whether or not this window matched. A match deeper down replaces
        // the one above, and among siblings the last match in XQueryTree's order wins (bottom to
        // top in stacking order).
        if (XQueryTree (display, (Window) top, &root, &parent, &children, &count) != 0)
        {
            for (unsigned int i = 0; i < count; ++i)
                if (const auto deeper = findWindowOfSize (children[i], width, height); deeper != 0)
                    found = deeper;

            // XQueryTree allocates the child list, which is released here with XFree.
            if (children != nullptr)
                XFree (children);
        }

        return found;
    }

    void XDisplayDriver::click (unsigned long window, int x, int y, int button)
    {
        auto* display = connection->display;

        if (! isUsable() || window == 0)
            return;

        int screenX = 0, screenY = 0;
        Window child = 0;
        // The point is turned from window coordinates into root coordinates because the fake
        // motion moves the pointer on the screen. For example, (10, 20) in a window whose origin
        // sits at (300, 200) on the root becomes (310, 220).
        XTranslateCoordinates (display, (Window) window, DefaultRootWindow (display), x, y, &screenX, &screenY, &child);

        XTestFakeMotionEvent (display, DefaultScreen (display), screenX, screenY, CurrentTime);
        // A press and then a release of the same button make one click; with button 4 or 5 that is
        // one wheel step.
        XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
        XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
        // XSync flushes the fake events and waits until the server has processed them, so the
        // caller can look for their effect at once.
        XSync (display, False);
    }

    void XDisplayDriver::typeKey (const char* keysymName, bool withShift)
    {
        auto* display = connection->display;

        if (! isUsable())
            return;

        // An unknown name gives NoSymbol, which maps to keycode 0 and ends the call below.
        const auto key = XKeysymToKeycode (display, XStringToKeysym (keysymName));
        const auto shift = XKeysymToKeycode (display, XK_Shift_L);

        // Both keycodes must resolve, even when Shift is not wanted.
        if (key == 0 || shift == 0)
            return;

        // Shift goes down before the key and comes up after it, so the key is seen with the
        // modifier held.
        if (withShift)
            XTestFakeKeyEvent (display, shift, True, CurrentTime);

        XTestFakeKeyEvent (display, key, True, CurrentTime);
        XTestFakeKeyEvent (display, key, False, CurrentTime);

        if (withShift)
            XTestFakeKeyEvent (display, shift, False, CurrentTime);

        XSync (display, False);
    }

    void XDisplayDriver::focus (unsigned long window)
    {
        auto* display = connection->display;

        if (display == nullptr || window == 0)
            return;

        // RevertToParent passes the focus to the window's parent if this window stops being
        // viewable.
        XSetInputFocus (display, (Window) window, RevertToParent, CurrentTime);
        XSync (display, False);
    }

    std::vector<std::uint32_t> XDisplayDriver::capture (unsigned long window, int x, int y, int width, int height) const
    {
        std::vector<std::uint32_t> pixels;
        auto* display = connection->display;

        if (display == nullptr || window == 0)
            return pixels;

        auto* image = XGetImage (display, (Window) window, x, y, (unsigned int) width, (unsigned int) height, AllPlanes, ZPixmap);

        if (image == nullptr)
            return pixels;

        // Pixels are stored row by row, so (column, row) lands at row * width + column. In a
        // capture 4 pixels wide, (1, 2) is at index 9.
        pixels.reserve ((size_t) (width * height));

        for (int row = 0; row < height; ++row)
            for (int column = 0; column < width; ++column)
                pixels.push_back ((std::uint32_t) XGetPixel (image, column, row) & 0xffffffu);

        XDestroyImage (image);
        return pixels;
    }
} // namespace qel::test

//==============================================================================
extern char** environ;

namespace qel::test
{
    namespace
    {
        // The arguments are taken by value so that data() yields the writable char* strings argv
        // needs. They stay alive until posix_spawnp has used them.
        int spawn (std::vector<std::string> arguments)
        {
            std::vector<char*> argv;

            for (auto& argument : arguments)
                argv.push_back (argument.data());

            argv.push_back (nullptr);

            posix_spawn_file_actions_t actions;
            posix_spawn_file_actions_init (&actions);
            // The child's stdout and stderr go to /dev/null, which keeps the messages of Xvfb and
            // Openbox out of the test output.
            posix_spawn_file_actions_addopen (&actions, 1, "/dev/null", O_WRONLY, 0);
            posix_spawn_file_actions_addopen (&actions, 2, "/dev/null", O_WRONLY, 0);

            pid_t pid = -1;
            // posix_spawnp searches PATH for argv[0]. A program that is not installed gives a
            // nonzero result, and -1 is returned.
            const auto result = posix_spawnp (&pid, argv[0], &actions, nullptr, argv.data(), environ);
            posix_spawn_file_actions_destroy (&actions);
            return result == 0 ? (int) pid : -1;
        }

        bool exists (const std::string& path)
        {
            struct stat info
            {
            };
            return ::stat (path.c_str(), &info) == 0;
        }

        bool hasExited (int pid)
        {
            int status = 0;
            // WNOHANG turns this into a poll: waitpid returns 0 while the child runs, and once the
            // child has exited it returns its pid and reaps it.
            return ::waitpid (pid, &status, WNOHANG) == pid;
        }

        void stop (int pid)
        {
            if (pid <= 0)
                return;

            ::kill (pid, SIGTERM);

            // Waits up to 500 × 10 ms, about 5 s, for the child to end; a child still running
            // after that is left as it is.
            for (int i = 0; i < 500 && ! hasExited (pid); ++i)
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }

        // Polls for a start-up condition of a child that runs on its own clock; bounded.
        template <typename Condition>
        bool waitFor (Condition&& condition, int pid)
        {
            // Polls at most 1000 times, 10 ms apart (about 10 s), before giving up. A child that
            // exits first ends the wait at once with false.
            for (int i = 0; i < 1000; ++i)
            {
                if (condition())
                    return true;

                if (hasExited (pid))
                    return false;

                std::this_thread::sleep_for (std::chrono::milliseconds (10));
            }

            return false;
        }
    } // namespace

    PrivateXServer::PrivateXServer()
    {
        // A display number of its own: the first free one from a start that differs per process.
        for (int attempt = 0; attempt < 64 && serverPid < 0; ++attempt)
        {
            // Numbers fall in 100 to 899 and step by 7 per attempt. A process with pid 12345 tries
            // :445 first, then :452, :459 and so on.
            const auto number = 100 + (int) ((::getpid() + attempt * 7) % 800);
            const auto name = ":" + std::to_string (number);

            // A lock file or a socket under /tmp means the number is held by another server, so it
            // is skipped.
            if (exists ("/tmp/.X" + std::to_string (number) + "-lock") || exists ("/tmp/.X11-unix/X" + std::to_string (number)))
                continue;

            const auto pid = spawn ({ "Xvfb", name, "-screen", "0", "1280x1024x24", "-nolisten", "tcp" });

            // Only a failed spawn ends the search. Xvfb cannot be run here, so serverPid stays -1
            // and running stays false.
            if (pid < 0)
                return; // no Xvfb here

            // The server counts as up once its socket exists. If it dies or takes more than about
            // 10 s, it is stopped and the next number is tried.
            if (! waitFor ([&]
                           { return exists ("/tmp/.X11-unix/X" + std::to_string (number)); },
                           pid))
            {
                stop (pid);
                continue;
            }

            // Setting serverPid also ends the loop after this pass.
            serverPid = pid;

            // The old $DISPLAY is kept so that the destructor can restore it; a $DISPLAY that was
            // unset is remembered as unset.
            if (const auto* previous = std::getenv ("DISPLAY"))
            {
                previousDisplay = previous;
                hadPreviousDisplay = true;
            }

            ::setenv ("DISPLAY", name.c_str(), 1);
        }

        // Without a server no window manager is started, and running stays false.
        if (serverPid < 0)
            return;

        // JUCE 7 needs the atoms a window manager creates; Openbox reports when it is up.
        const TemporaryFolder readyFolder ("qel-openbox-ready-");
        // The ready file sits in a fresh temporary folder, so a file from an earlier run cannot be
        // taken for this start.
        const auto readyFile = readyFolder.file ("up").getFullPathName().toStdString();

        // Openbox runs the --startup command once it is up, and creating the file is the signal.
        // The path is single-quoted for the shell.
        windowManagerPid = spawn ({ "openbox", "--sm-disable", "--startup", "touch '" + readyFile + "'" });
        // running needs both a successful spawn and the file within about 10 s; if Openbox exits
        // earlier, running is false at once.
        running = windowManagerPid > 0 && waitFor ([&]
                                                   { return exists (readyFile); },
                                                   windowManagerPid);
    }

    PrivateXServer::~PrivateXServer()
    {
        // The window manager is stopped before the server it is connected to. stop ignores a pid
        // that was never set.
        stop (windowManagerPid);
        stop (serverPid);

        // $DISPLAY is restored to its old value, or removed when it was unset before this object
        // set it. A server that never started leaves $DISPLAY untouched.
        if (hadPreviousDisplay)
            ::setenv ("DISPLAY", previousDisplay.c_str(), 1);
        else if (serverPid > 0)
            ::unsetenv ("DISPLAY");
    }

    PrivateXServer& PrivateXServer::forThisProcess()
    {
        // Destroyed only when the process ends: every display connection JUCE and the plug-in
        // opened on it is closed by then, and Xlib ends a process whose server goes away under it.
        static PrivateXServer server;
        // The function-local static is built on the first call only, and that construction is
        // thread-safe from C++11 on.
        return server;
    }
} // namespace qel::test
