#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace qel::test
{
    /** Drives a window on the X display the way a user at the desk would: the real pointer moves
        and clicks through the XTest extension, so the window manager and the plug-in's own event
        loop see ordinary input. Also reads back what a window shows. Kept apart from JUCE so that
        Xlib's macros meet no JUCE header. */
    class XDisplayDriver
    {
    public:
        XDisplayDriver();
        ~XDisplayDriver();

        /** True when the display is open and offers XTest. */
        bool isUsable() const;

        /** The deepest viewable window at or below top with exactly this size; 0 when none. */
        unsigned long findWindowOfSize (unsigned long top, int width, int height) const;

        /** Moves the pointer to (x, y) of the window and clicks the given button (1 left, 3 right,
            4 and 5 the wheel). */
        void click (unsigned long window, int x, int y, int button = 1);

        /** Presses and releases a key, named as X names its keysym ("Left", "Right", "a"), with
            Shift held when asked; the key goes to whichever window has the keyboard focus. */
        void typeKey (const char* keysymName, bool withShift = false);

        /** Gives the keyboard focus to window, as a host does that keeps it for its own window. */
        void focus (unsigned long window);

        /** The pixels (0xRRGGBB) of an area of the window, row by row; empty when it cannot be read. */
        std::vector<std::uint32_t> capture (unsigned long window, int x, int y, int width, int height) const;

    private:
        struct Connection;
        std::unique_ptr<Connection> connection;
    };
} // namespace qel::test

namespace qel::test
{
    /** An X server (Xvfb) with a window manager (Openbox) of the test's own, made the process's
        display ($DISPLAY) for as long as it lives. A test that moves the real pointer and depends on
        which window has the focus runs there, so windows that other tests open at the same time on
        the shared display cannot take its clicks or its focus. It must be started before anything
        in the process (JUCE included) opens a display; a process that opened one before keeps it. */
    class PrivateXServer
    {
    public:
        /** The process's own server, started on first use and stopped when the process ends. */
        static PrivateXServer& forThisProcess();

        PrivateXServer();
        ~PrivateXServer();

        /** True when the server and its window manager are up and $DISPLAY names them. */
        bool isRunning() const { return running; }

    private:
        int serverPid = -1, windowManagerPid = -1;
        bool running = false;
        std::string previousDisplay;
        bool hadPreviousDisplay = false;
    };
} // namespace qel::test
