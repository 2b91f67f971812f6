/*
 * Counts the heap and blocking calls the interposers report, per thread and only while a
 * ScopedRealtimeCheck made on that thread is alive; violations() reads the calling thread's
 * counts, so call it on the thread that made the check.
 */
#include "tests/support/RealtimeGuard.h"

namespace
{
    thread_local bool checking = false;
    thread_local qel::test::RealtimeViolations counted;
} // namespace

namespace qel::test
{
    namespace detail
    {
        void noteAllocation()
        {
            if (checking)
                ++counted.allocations;
        }

        void noteDeallocation()
        {
            if (checking)
                ++counted.deallocations;
        }

        void noteBlockingCall()
        {
            if (checking)
                ++counted.blockingCalls;
        }
    } // namespace detail

    ScopedRealtimeCheck::ScopedRealtimeCheck()
    {
        // Counts are reset before checking starts, and kept after it ends until the next check on
        // this thread.
        counted = {};
        checking = true;
    }

    ScopedRealtimeCheck::~ScopedRealtimeCheck()
    {
        checking = false;
    }

    RealtimeViolations ScopedRealtimeCheck::violations() const
    {
        return counted;
    }
} // namespace qel::test
