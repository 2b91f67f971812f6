#pragma once

#include <atomic>
#include <cstdint>

/** A deadline on a millisecond counter that only ever moves later until it is cleared: the
    windows in which parameter changes are not taken as edits (the compare slots' dirty tracking,
    the editor's copies of the dirty flags). Lock-free on every thread, the audio thread
    included. Each user passes the time from its own clock; times are compared as plain unsigned
    32-bit numbers, as the counter gives them. */
class RaiseOnlyDeadline
{
public:
    /** Moves the deadline to until unless it is already there or later. */
    void raiseTo (std::uint32_t until) noexcept
    {
        auto current = deadline.load();

        while (current < until && ! deadline.compare_exchange_weak (current, until))
        {
        }
    }

    void clear() noexcept { deadline = 0; }

    bool isPending (std::uint32_t now) const noexcept { return now < deadline.load(); }

    /** The deadline as it stands; 0 when clear. */
    std::uint32_t get() const noexcept { return deadline.load(); }

private:
    std::atomic<std::uint32_t> deadline { 0 };
};
