#include "tests/e2e/XDisplayDriver.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

namespace qel::test
{
struct XDisplayDriver::Connection
{
    Display* display = nullptr;
    bool hasXTest = false;
};

XDisplayDriver::XDisplayDriver()
    : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);

    if (connection->display != nullptr)
    {
        int eventBase = 0, errorBase = 0, major = 0, minor = 0;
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
    XWindowAttributes attributes{};

    if (XGetWindowAttributes (display, (Window) top, &attributes) != 0 && attributes.map_state == IsViewable && attributes.width == width && attributes.height == height)
        found = top;

    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display, (Window) top, &root, &parent, &children, &count) != 0)
    {
        for (unsigned int i = 0; i < count; ++i)
            if (const auto deeper = findWindowOfSize (children[i], width, height); deeper != 0)
                found = deeper;

        if (children != nullptr)
            XFree (children);
    }

    return found;
}

void XDisplayDriver::click (unsigned long window, int x, int y, int button)
{
    auto* display = connection->display;

    if (!isUsable() || window == 0)
        return;

    int screenX = 0, screenY = 0;
    Window child = 0;
    XTranslateCoordinates (display, (Window) window, DefaultRootWindow (display), x, y, &screenX, &screenY, &child);

    XTestFakeMotionEvent (display, DefaultScreen (display), screenX, screenY, CurrentTime);
    XTestFakeButtonEvent (display, (unsigned int) button, True, CurrentTime);
    XTestFakeButtonEvent (display, (unsigned int) button, False, CurrentTime);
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

    pixels.reserve ((size_t) (width * height));

    for (int row = 0; row < height; ++row)
        for (int column = 0; column < width; ++column)
            pixels.push_back ((std::uint32_t) XGetPixel (image, column, row) & 0xffffffu);

    XDestroyImage (image);
    return pixels;
}
} // namespace qel::test
