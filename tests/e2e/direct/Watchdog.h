#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qel::test::direct
{
    /** Ends the test process, failing the test, when the scope it guards has not finished within
        a generous bound: a plug-in call that never returns fails its test instead of holding CTest
        until its own timeout. The bound says nothing about speed; it is minutes where the work
        takes seconds on a loaded machine. */
    class Watchdog
    {
    public:
        Watchdog (std::chrono::seconds limit, std::string whatItGuards);
        ~Watchdog();

        Watchdog (const Watchdog&) = delete;
        Watchdog& operator= (const Watchdog&) = delete;

    private:
        std::mutex lock;
        std::condition_variable finishedChanged;
        bool finished = false;
        std::thread thread;
    };
} // namespace qel::test::direct
