/*
 * Starts a thread that waits on a condition variable for the destructor's signal. If the limit
 * passes first, it reports and ends the process.
 */
#include "tests/e2e/direct/Watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace qel::test::direct
{
    Watchdog::Watchdog (std::chrono::seconds limit, std::string whatItGuards)
    {
        thread = std::thread ([this, limit, what = std::move (whatItGuards)]
                              {
                                  std::unique_lock<std::mutex> guard (lock);

                                  // The predicate covers a signal sent before the wait began, and
                                  // spurious wakeups too.
                                  if (finishedChanged.wait_for (guard, limit, [this] { return finished; }))
                                      return;

                                  std::fprintf (stderr, "\nwatchdog: %s did not finish within %lld s; the test fails here\n",
                                                what.c_str(), (long long) limit.count());
                                  std::fflush (stderr);
                                  // std::_Exit skips destructors and atexit handlers, so the
                                  // process ends without joining threads stuck in the plug-in.
                                  std::_Exit (EXIT_FAILURE); });
    }

    Watchdog::~Watchdog()
    {
        {
            const std::lock_guard<std::mutex> guard (lock);
            finished = true;
        }

        finishedChanged.notify_all();
        thread.join();
    }
} // namespace qel::test::direct
