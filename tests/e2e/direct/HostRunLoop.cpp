/*
 * Implements the Linux run loop that a plug-in registers its descriptors and timers with, and runs
 * it on the caller's thread. Registration calls may come from any thread; they only edit the lists
 * under registrationLock. runOnce copies the lists and waits in poll for a readable descriptor or
 * the next due timer. It then calls the handlers without the lock, checking first that each
 * registration still exists. Every call is timed: runningFd and runningSince tell a watchdog on
 * another thread what is running, and calls collects the durations until takeCalls.
 */
#include "tests/e2e/direct/HostRunLoop.h"

#include <algorithm>
#include <cstdio>
#include <poll.h>

namespace qel::test::direct
{
    using namespace Steinberg;

    // longest keeps the maximum of the durations added, and total keeps their sum.
    void HostRunLoop::Calls::add (Clock::duration took)
    {
        ++count;
        longest = std::max (longest, took);
        total += took;
    }

    void HostRunLoop::Calls::add (const Calls& other)
    {
        // Merges another tally: the counts and totals add up, and longest becomes the larger of
        // the two.
        count += other.count;
        longest = std::max (longest, other.longest);
        total += other.total;
    }

    //==============================================================================
    tresult PLUGIN_API HostRunLoop::registerEventHandler (Linux::IEventHandler* handler, Linux::FileDescriptor fd)
    {
        // A negative descriptor is refused. One handler may register several descriptors, and each
        // registration is kept as its own entry, duplicates included.
        if (handler == nullptr || fd < 0)
            return kInvalidArgument;

        const std::lock_guard<std::mutex> lock (registrationLock);
        eventRegistrations.push_back ({ handler, fd });
        return kResultTrue;
    }

    tresult PLUGIN_API HostRunLoop::unregisterEventHandler (Linux::IEventHandler* handler)
    {
        if (handler == nullptr)
            return kInvalidArgument;

        const std::lock_guard<std::mutex> lock (registrationLock);
        // Removes every descriptor the handler registered.
        eventRegistrations.erase (std::remove_if (eventRegistrations.begin(), eventRegistrations.end(), [handler] (const auto& r)
                                                  { return r.handler == handler; }),
                                  eventRegistrations.end());
        return kResultTrue;
    }

    tresult PLUGIN_API HostRunLoop::registerTimer (Linux::ITimerHandler* handler, Linux::TimerInterval milliseconds)
    {
        // A zero interval is refused, and the first tick falls one interval after registration.
        if (handler == nullptr || milliseconds == 0)
            return kInvalidArgument;

        const auto interval = std::chrono::milliseconds (milliseconds);
        const std::lock_guard<std::mutex> lock (registrationLock);
        timerRegistrations.push_back ({ handler, interval, Clock::now() + interval });
        return kResultTrue;
    }

    tresult PLUGIN_API HostRunLoop::unregisterTimer (Linux::ITimerHandler* handler)
    {
        const std::lock_guard<std::mutex> lock (registrationLock);
        // Only the first registration of the handler is removed; a handler that is not registered
        // gives kInvalidArgument.
        const auto found = std::find_if (timerRegistrations.begin(), timerRegistrations.end(), [handler] (const auto& r)
                                         { return r.handler == handler; });

        if (found == timerRegistrations.end())
            return kInvalidArgument;

        timerRegistrations.erase (found);
        return kResultTrue;
    }

    tresult PLUGIN_API HostRunLoop::queryInterface (const TUID queried, void** object)
    {
        // No reference is added to the returned pointer.
        if (FUnknownPrivate::iidEqual (queried, Linux::IRunLoop::iid) || FUnknownPrivate::iidEqual (queried, FUnknown::iid))
        {
            *object = static_cast<Linux::IRunLoop*> (this);
            return kResultOk;
        }

        *object = nullptr;
        return kNoInterface;
    }

    //==============================================================================
    bool HostRunLoop::isRegistered (const EventRegistration& registration) const
    {
        // Handler and descriptor must both match, so a registration that was removed during the
        // turn is not called.
        const std::lock_guard<std::mutex> lock (registrationLock);
        return std::any_of (eventRegistrations.begin(), eventRegistrations.end(), [&] (const auto& r)
                            { return r.handler == registration.handler && r.fd == registration.fd; });
    }

    bool HostRunLoop::takeIfDue (Linux::ITimerHandler* handler, Clock::time_point now)
    {
        const std::lock_guard<std::mutex> lock (registrationLock);

        for (auto& timer : timerRegistrations)
        {
            // The timer is looked up again under the lock, so a timer unregistered by an earlier
            // call in the same turn does not fire.
            if (timer.handler == handler && timer.due <= now)
            {
                // A timer that fell behind runs once and keeps its rhythm from now on.
                timer.due = std::max (timer.due + timer.interval, now);
                return true;
            }
        }

        return false;
    }

    template <typename Call>
    HostRunLoop::Clock::duration HostRunLoop::timed (int fd, Call&& call)
    {
        const auto start = Clock::now();
        // The start is stored before the descriptor, so a watcher that sees a call in progress
        // reads that call's start. runningFd is -2 for no call, -1 for a timer, and otherwise the
        // descriptor being served.
        runningSince = start.time_since_epoch().count();
        runningFd = fd;

        call();

        runningFd = -2;
        const auto took = Clock::now() - start;
        calls.add (took);
        return took;
    }

    HostRunLoop::Calls HostRunLoop::runOnce (Clock::duration maxWait)
    {
        std::vector<EventRegistration> events;
        std::vector<Linux::ITimerHandler*> timers;
        auto wait = maxWait;

        {
            const std::lock_guard<std::mutex> lock (registrationLock);
            // The copies let handlers register and unregister during the turn without changing the
            // lists being walked.
            events = eventRegistrations;
            const auto now = Clock::now();

            for (const auto& timer : timerRegistrations)
            {
                timers.push_back (timer.handler);
                // The wait shrinks to the time until the earliest timer, never below zero, so an
                // overdue timer makes poll return at once.
                wait = std::min (wait, std::max (Clock::duration::zero(), timer.due - now));
            }
        }

        std::vector<pollfd> descriptors;

        for (const auto& registration : events)
            descriptors.push_back ({ registration.fd, POLLIN, 0 });

        // Rounding up keeps a wait of 0.3 ms from becoming a zero timeout that spins. With no
        // descriptors, poll simply sleeps for this long.
        const auto waitMs = (int) std::chrono::ceil<std::chrono::milliseconds> (wait).count();
        const auto ready = ::poll (descriptors.data(), (nfds_t) descriptors.size(), waitMs);

        Calls turn;

        // Descriptors are only looked at when poll reported some as ready; a timeout or an error
        // goes straight on to the timers. events[i] and descriptors[i] describe the same
        // registration.
        for (size_t i = 0; ready > 0 && i < descriptors.size(); ++i)
        {
            auto& registration = events[i];

            if ((descriptors[i].revents & POLLIN) != 0 && isRegistered (registration))
                turn.add (timed (registration.fd, [&]
                                 { registration.handler->onFDIsSet (registration.fd); }));
        }

        // Each timer is checked against a fresh time, because the calls before it may have taken a
        // while.
        for (auto* handler : timers)
            if (takeIfDue (handler, Clock::now()))
                turn.add (timed (-1, [handler]
                                 { handler->onTimer(); }));

        return turn;
    }

    bool HostRunLoop::runUntil (const std::function<bool()>& condition, Clock::duration timeout)
    {
        const auto end = Clock::now() + timeout;

        // The condition is checked before each turn, so a condition that already holds returns
        // true without running a turn.
        while (! condition())
        {
            const auto now = Clock::now();

            if (now >= end)
                return false;

            // A turn waits at most 10 ms, so the condition and the timeout are checked at least
            // that often.
            runOnce (std::min<Clock::duration> (end - now, std::chrono::milliseconds (10)));
        }

        return true;
    }

    bool HostRunLoop::runUntilIdle (const Rest& rest)
    {
        const auto end = Clock::now() + rest.timeout;
        auto stretchStart = Clock::now();
        Calls stretch;

        for (auto now = stretchStart; now < end; now = Clock::now())
        {
            const auto turn = runOnce (std::min<Clock::duration> (end - now, std::chrono::milliseconds (10)));
            stretch.add (turn);
            now = Clock::now();

            // A single call longer than rest.longestCall means the UI thread is busy, so the
            // stretch is dropped and measuring starts over.
            if (turn.longest > rest.longestCall)
            {
                stretchStart = now;
                stretch = {};
                continue;
            }

            if (now - stretchStart >= rest.span)
            {
                // Rest is reached by a stretch of at least rest.span in which calls took at most
                // half the time. For example, 200 ms of calls in a 500 ms stretch passes, while
                // 300 ms does not and starts a new stretch.
                if (stretch.total * 2 <= now - stretchStart)
                    return true;

                stretchStart = now;
                stretch = {};
            }
        }

        // Reaching rest.timeout without such a stretch gives false.
        return false;
    }

    HostRunLoop::Calls HostRunLoop::takeCalls()
    {
        // Returns the tally since the previous take and starts a new one.
        return std::exchange (calls, {});
    }

    HostRunLoop::Clock::duration HostRunLoop::callInProgressFor() const
    {
        // Zero while no handler call is running.
        if (runningFd.load() == -2)
            return {};

        return Clock::now() - Clock::time_point (Clock::duration (runningSince.load()));
    }

    std::string HostRunLoop::describeCallInProgress() const
    {
        const auto fd = runningFd.load();
        const auto running = callInProgressFor();

        if (fd == -2)
            return {};

        char text[128];
        const auto seconds = std::chrono::duration<double> (running).count();

        // -1 marks a timer call; any other value is the descriptor whose handler is running.
        if (fd == -1)
            std::snprintf (text, sizeof (text), "ITimerHandler::onTimer has not returned for %.1f s", seconds);
        else
            std::snprintf (text, sizeof (text), "IEventHandler::onFDIsSet (%d) has not returned for %.1f s", fd, seconds);

        return text;
    }

    int HostRunLoop::numRegisteredDescriptors() const
    {
        const std::lock_guard<std::mutex> lock (registrationLock);
        // Counts entries, so a descriptor registered twice counts twice.
        return (int) eventRegistrations.size();
    }
} // namespace qel::test::direct
