#pragma once

// Proves that code on the audio thread neither allocates nor locks. Linking RealtimeGuard.cpp
// into a test binary replaces the heap functions and the blocking pthread/semaphore calls with
// thin wrappers that count every call made on a thread inside a ScopedRealtimeCheck.
// (Sanitizer builds intercept the same functions, so the guard is left out of them.)

namespace qel::test
{
    struct RealtimeViolations
    {
        int allocations = 0;   // malloc, calloc, realloc, memalign and friends, operator new
        int deallocations = 0; // free, operator delete
        int blockingCalls = 0; // mutex and rwlock locks, condition and semaphore waits, sleeps

        bool any() const { return allocations + deallocations + blockingCalls > 0; }
    };

    /** While alive, counts what the current thread does that a real-time thread must not do. */
    class ScopedRealtimeCheck
    {
    public:
        ScopedRealtimeCheck();
        ~ScopedRealtimeCheck();

        RealtimeViolations violations() const;

        ScopedRealtimeCheck (const ScopedRealtimeCheck&) = delete;
        ScopedRealtimeCheck& operator= (const ScopedRealtimeCheck&) = delete;
    };
} // namespace qel::test
