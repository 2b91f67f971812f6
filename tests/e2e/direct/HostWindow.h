#pragma once

#include <memory>

namespace qel::test::direct
{
    /** A top-level X window of the host's own, on a display connection of its own, into which a
        plug-in embeds its editor (kPlatformTypeX11EmbedWindowID names this window's id). Kept apart
        from JUCE and the VST3 headers so that Xlib's macros meet neither. */
    class HostWindow
    {
    public:
        /** Opens the window, titled, at the given size, and waits (bounded) until the window
            manager shows it. */
        HostWindow (int width, int height, const char* title);
        ~HostWindow();

        HostWindow (const HostWindow&) = delete;
        HostWindow& operator= (const HostWindow&) = delete;

        /** True when the display opened and the window is shown. */
        bool isShowing() const;

        /** The window's X id, as a plug-in's view takes it in IPlugView::attached. */
        unsigned long id() const;

        void resize (int width, int height);

    private:
        struct Connection;
        std::unique_ptr<Connection> connection;
    };
} // namespace qel::test::direct
