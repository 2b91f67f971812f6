#pragma once

#include <juce_core/juce_core.h>

// The millisecond counter that the toolkit's hover fades and read-out delays measure time with.
// It is JUCE's millisecond counter unless a test installs its own source, so that animations can
// be stepped to exact times without waiting for real ones.
namespace UiClock
{
    using Source = juce::uint32 (*)();

    /** The current time in milliseconds from the installed source (JUCE's millisecond counter by default). */
    juce::uint32 now() noexcept;

    /** Installs a time source; null restores JUCE's millisecond counter. */
    void setSource (Source source) noexcept;
} // namespace UiClock
