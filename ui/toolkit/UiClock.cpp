/*
 * Returns milliseconds from an installed source function, or JUCE's millisecond counter when none
 * is set; the pointer is atomic, so a source can be installed on one thread and read on another.
 */
#include "ui/toolkit/UiClock.h"

#include <atomic>

namespace UiClock
{
    namespace
    {
        std::atomic<Source> installedSource { nullptr };
    }

    juce::uint32 now() noexcept
    {
        if (auto source = installedSource.load (std::memory_order_acquire))
            return source();

        return juce::Time::getMillisecondCounter();
    }

    void setSource (Source source) noexcept
    {
        installedSource.store (source, std::memory_order_release);
    }
} // namespace UiClock
