#include "tests/e2e/direct/Watchdog.h"

#include <cstdio>
#include <cstdlib>

namespace qel::test::direct
{
    namespace
    {
        [[noreturn]] void fail (const std::string& what, const std::string& why)
        {
            std::fprintf (stderr, "\nwatchdog: %s %s; the test fails here\n", what.c_str(), why.c_str());
            std::fflush (stderr);
            std::_Exit (EXIT_FAILURE);
        }
    } // namespace

    Watchdog::Watchdog (std::chrono::seconds limit, std::string whatItGuards)
        : Watchdog (limit, std::move (whatItGuards), {})
    {
    }

    Watchdog::Watchdog (std::chrono::seconds limit, std::string whatItGuards, std::function<std::string()> stuckCall)
    {
        thread = std::thread ([this, limit, what = std::move (whatItGuards), stuck = std::move (stuckCall)]
                              {
                                  const auto end = std::chrono::steady_clock::now() + limit;
                                  std::unique_lock<std::mutex> guard (lock);

                                  while (! finished)
                                  {
                                      if (stuck)
                                          if (const auto call = stuck(); ! call.empty())
                                              fail (what, "is stuck: " + call);

                                      if (std::chrono::steady_clock::now() >= end)
                                          fail (what, "did not finish within " + std::to_string (limit.count()) + " s");

                                      finishedChanged.wait_for (guard, std::chrono::milliseconds (100));
                                  } });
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
