#pragma once

// Proves that code on the audio thread neither allocates nor locks. In test binaries declared with
// REALTIME_GUARD (QEL_REALTIME_GUARD is then 1), RealtimeInterposers.cpp replaces the heap
// functions and the blocking pthread/semaphore calls with thin wrappers that count every call
// made on a thread inside a ScopedRealtimeCheck. Elsewhere (sanitizer builds intercept the same
// functions) the check exists but counts nothing, and the tests that rely on it skip.

namespace qel::test
{
    struct RealtimeViolations
    {
        int allocations = 0;   // malloc, calloc, realloc, memalign and friends, operator new
        int deallocations = 0; // free, operator delete
        int blockingCalls = 0; // mutex and rwlock locks, condition and semaphore waits, sleeps

        bool any() const { return allocations + deallocations + blockingCalls > 0; }
    };

    namespace detail
    {
        void noteAllocation();
        void noteDeallocation();
        void noteBlockingCall();
    } // namespace detail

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
