#pragma once

#include <cstdint>
#include <memory>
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

    /** The pixels (0xRRGGBB) of an area of the window, row by row; empty when it cannot be read. */
    std::vector<std::uint32_t> capture (unsigned long window, int x, int y, int width, int height) const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
};
} // namespace qel::test
