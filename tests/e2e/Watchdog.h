#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace qel::test
{
    /** Ends the process with a message when what it watches is stuck: a thread stuck on a lock or
        in a call that never returns (the test's own thread included) could not report it
        otherwise, and would hold up the whole test run. */
    class Watchdog
    {
    public:
        /** Fails when it lives longer than limit. When given, stuckCall is asked every 100 ms what
            is stuck, and a text it returns fails at once, with that text. */
        Watchdog (std::string whatIsWatched, std::chrono::seconds limit, std::function<std::string()> stuckCall = {})
            : what (std::move (whatIsWatched))
            , stuck (std::move (stuckCall))
            , thread ([this, limit]
                      { watch (limit); })
        {
        }

        ~Watchdog()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                done = true;
            }

            finished.notify_all();
            thread.join();
        }

        Watchdog (const Watchdog&) = delete;
        Watchdog& operator= (const Watchdog&) = delete;

    private:
        void watch (std::chrono::seconds limit)
        {
            const auto end = std::chrono::steady_clock::now() + limit;
            std::unique_lock<std::mutex> lock (mutex);

            while (! done)
            {
                if (stuck)
                    if (const auto text = stuck(); ! text.empty())
                        fail (what + ": " + text);

                if (std::chrono::steady_clock::now() >= end)
                    fail ("stuck for " + std::to_string (limit.count()) + " s: " + what);

                finished.wait_for (lock, std::chrono::milliseconds (100));
            }
        }

        [[noreturn]] static void fail (const std::string& message)
        {
            std::fprintf (stderr, "Watchdog: %s\n", message.c_str());
            std::fflush (stderr);
            std::_Exit (EXIT_FAILURE);
        }

        const std::string what;
        const std::function<std::string()> stuck;
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        std::thread thread; // last: starts once the rest exists
    };
} // namespace qel::test
