#pragma once

#include "tests/e2e/direct/Vst3Interfaces.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace qel::test::direct
{
    /** The run loop a Linux host lends a plug-in's editor (Steinberg::Linux::IRunLoop). It watches
        the file descriptors the plug-in registers and calls their handler when one is readable, and
        calls the plug-in's timers when they fall due, all on the thread that runs it: that thread
        is the plug-in's UI thread, as a host's main thread is. Every call into the plug-in is
        timed, so that a test can tell that a call returned and that the UI thread came to rest,
        and a watchdog on another thread can name a call that does not return.

        The plug-in may register and unregister handlers from inside its own callbacks; a handler
        unregistered during a turn is not called again in that turn. */
    class HostRunLoop : public Steinberg::Linux::IRunLoop
    {
    public:
        using Clock = std::chrono::steady_clock;

        HostRunLoop() = default;
        HostRunLoop (const HostRunLoop&) = delete;
        HostRunLoop& operator= (const HostRunLoop&) = delete;

        //==============================================================================
        Steinberg::tresult PLUGIN_API registerEventHandler (Steinberg::Linux::IEventHandler* handler, Steinberg::Linux::FileDescriptor fd) override;
        Steinberg::tresult PLUGIN_API unregisterEventHandler (Steinberg::Linux::IEventHandler* handler) override;
        Steinberg::tresult PLUGIN_API registerTimer (Steinberg::Linux::ITimerHandler* handler, Steinberg::Linux::TimerInterval milliseconds) override;
        Steinberg::tresult PLUGIN_API unregisterTimer (Steinberg::Linux::ITimerHandler* handler) override;

        // Owned by the test and outliving every view that uses it, so not counted: JUCE's client
        // takes the run loop from the frame with queryInterface and never releases it.
        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override;
        Steinberg::uint32 PLUGIN_API addRef() override { return 1000; }
        Steinberg::uint32 PLUGIN_API release() override { return 1000; }

        //==============================================================================
        /** What one stretch of running called. */
        struct Calls
        {
            int count = 0;
            Clock::duration longest {}, total {};

            void add (Clock::duration took);
            void add (const Calls& other);
        };

        /** Waits at most maxWait for a registered descriptor to become readable or a timer to fall
            due, then calls the handler of each readable descriptor and each due timer once. */
        Calls runOnce (Clock::duration maxWait);

        /** Runs until the condition holds or the timeout has passed; true when it holds. */
        bool runUntil (const std::function<bool()>& condition, Clock::duration timeout);

        /** When the plug-in's UI thread counts as at rest: over a stretch of `span` no call took
            longer than `longestCall`, and the calls took at most half of the stretch, so the loop
            spent the rest waiting. An editor at rest still wakes for its own timers (a meter
            redraws sixty times a second), so a quiet stretch is not one without calls. */
        struct Rest
        {
            Clock::duration span = std::chrono::milliseconds (500);
            Clock::duration longestCall = std::chrono::seconds (2);
            Clock::duration timeout = std::chrono::seconds (20);
        };

        /** Runs until the UI thread has been at rest for a whole stretch; false when no such
            stretch came before the timeout. */
        bool runUntilIdle (const Rest& rest);
        bool runUntilIdle() { return runUntilIdle (Rest()); }

        /** Every call since the loop was made or last asked. */
        Calls takeCalls();

        /** For a watchdog on another thread: the call into the plug-in that is running now and for
            how long it has run, as text; empty when none is. */
        std::string describeCallInProgress() const;

        /** How long the call into the plug-in that is running now has run; zero when none is. */
        Clock::duration callInProgressFor() const;

        int numRegisteredDescriptors() const;

    private:
        struct EventRegistration
        {
            Steinberg::Linux::IEventHandler* handler;
            Steinberg::Linux::FileDescriptor fd;
        };

        struct TimerRegistration
        {
            Steinberg::Linux::ITimerHandler* handler;
            Clock::duration interval;
            Clock::time_point due;
        };

        bool isRegistered (const EventRegistration& registration) const;
        bool takeIfDue (Steinberg::Linux::ITimerHandler* handler, Clock::time_point now);

        // Calls into the plug-in, timed, with what runs published for a watchdog.
        template <typename Call>
        Clock::duration timed (int fd, Call&& call);

        mutable std::mutex registrationLock; // never held while the plug-in is called
        std::vector<EventRegistration> eventRegistrations;
        std::vector<TimerRegistration> timerRegistrations;

        Calls calls;

        // -2 while no call runs, -1 for a timer, else the descriptor whose handler runs.
        std::atomic<int> runningFd { -2 };
        std::atomic<Clock::rep> runningSince { 0 };
    };
} // namespace qel::test::direct
