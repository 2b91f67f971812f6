#pragma once

#include "tests/support/MessagePump.h"
#include "ui/toolkit/UiClock.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>

namespace qel::test
{
    /** A UiClock source that only moves when a test moves it; installed for the scope's lifetime. */
    class ManualUiClock
    {
    public:
        explicit ManualUiClock (juce::uint32 startMs = 100000)
        {
            current() = startMs;
            UiClock::setSource (&read);
        }

        ~ManualUiClock() { UiClock::setSource (nullptr); }

        void set (juce::uint32 ms) { current() = ms; }
        void advance (juce::uint32 ms) { current() += ms; }
        juce::uint32 now() const { return current(); }

    private:
        static juce::uint32& current()
        {
            static juce::uint32 value = 0;
            return value;
        }

        static juce::uint32 read() { return current(); }

        JUCE_DECLARE_NON_COPYABLE (ManualUiClock)
    };

    /** A mouse event on a component, with the given button held, as JUCE delivers it to a handler. */
    inline juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys mods, juce::Point<float> position = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                 &component, &component, now, position, now, 1, false);
    }

    inline juce::MouseEvent leftButtonEventOn (juce::Component& component)
    {
        return mouseEventOn (component, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }

    inline juce::MouseEvent rightButtonEventOn (juce::Component& component)
    {
        return mouseEventOn (component, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    }

    /** A transparent ARGB image of the size with whatever the painter draws into it. */
    inline juce::Image paintInto (int width, int height, const std::function<void (juce::Graphics&)>& painter)
    {
        juce::Image image (juce::Image::ARGB, width, height, true, juce::SoftwareImageType());
        juce::Graphics g (image);
        painter (g);
        return image;
    }

    /** The component and its children rendered offscreen into an ARGB image of its size. */
    inline juce::Image renderComponent (juce::Component& component)
    {
        return paintInto (component.getWidth(), component.getHeight(), [&] (juce::Graphics& g)
                          { component.paintEntireComponent (g, true); });
    }

    /** The largest difference of any channel of any pixel (premultiplied values); -1 when the sizes differ. */
    inline int maxChannelDifference (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return -1;

        int largest = 0;

        for (int y = 0; y < a.getHeight(); ++y)
        {
            for (int x = 0; x < a.getWidth(); ++x)
            {
                const auto pa = a.getPixelAt (x, y).getPixelARGB();
                const auto pb = b.getPixelAt (x, y).getPixelARGB();
                largest = juce::jmax (largest,
                                      std::abs ((int) pa.getAlpha() - (int) pb.getAlpha()),
                                      std::abs ((int) pa.getRed() - (int) pb.getRed()),
                                      juce::jmax (std::abs ((int) pa.getGreen() - (int) pb.getGreen()),
                                                  std::abs ((int) pa.getBlue() - (int) pb.getBlue())));
            }
        }

        return largest;
    }

    /** True when every pixel of the image inside the area is fully transparent. */
    inline bool isTransparentIn (const juce::Image& image, juce::Rectangle<int> area)
    {
        area = area.getIntersection (image.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    /** Puts the component on the desktop as a window of its own and waits until the display has
        mapped it and given it the keyboard focus; false when that does not happen within a few
        seconds (a display that gives test windows no focus). A window manager maps a new window
        in its own time, and a component that asks for the focus before then never gets it. */
    inline bool showWindowWithKeyboardFocus (juce::Component& window)
    {
        window.addToDesktop (0);
        window.setVisible (true);
        window.toFront (true);

        auto* peer = window.getPeer();

        if (peer == nullptr)
            return false;

        const auto focused = [peer]
        {
            peer->grabFocus(); // acts once the window is mapped
            return peer->isFocused();
        };

        return pumpMessagesUntil (focused, 5000);
    }
} // namespace qel::test
