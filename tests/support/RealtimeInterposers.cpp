// Replaces the heap functions and the blocking pthread/semaphore calls of the test binary with
// thin wrappers that report each call to the real-time check of the calling thread. Linked only
// into binaries declared with REALTIME_GUARD, and never into sanitizer builds, which intercept
// the same functions.
#include "tests/support/RealtimeGuard.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>
#include <time.h>

// These are glibc's own allocator entry points: calling them directly means the replaced heap
// functions need no dlsym lookup and never reach themselves again.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

using qel::test::detail::noteAllocation;
using qel::test::detail::noteBlockingCall;
using qel::test::detail::noteDeallocation;

namespace
{
    // The real implementation of an interposed libc function, looked up once.
    template <typename Function>
    Function realFunction (std::atomic<void*>& cache, const char* name)
    {
        // A racing first call on two threads may both reach dlsym; both store the same pointer, so
        // the cache stays consistent.
        auto* function = cache.load (std::memory_order_acquire);

        if (function == nullptr)
        {
            // RTLD_NEXT finds the next definition after this binary's own, which is the libc one
            // being replaced.
            function = dlsym (RTLD_NEXT, name);
            cache.store (function, std::memory_order_release);
        }

        return reinterpret_cast<Function> (function);
    }
} // namespace

// Defines a replacement that counts the call as blocking before it is made, then forwards the same
// arguments to the real function, whose address each replacement caches in its own static. Calls
// that return at once, such as pthread_mutex_trylock and sched_yield, are counted as well.
#define QEL_FORWARD(returnType, name, parameters, arguments)                     \
    extern "C" returnType name parameters                                        \
    {                                                                            \
        noteBlockingCall();                                                      \
        static std::atomic<void*> cache { nullptr };                             \
        return realFunction<returnType (*) parameters> (cache, #name) arguments; \
    }

//==============================================================================
extern "C" void* malloc (size_t size)
{
    // Every call counts, whether or not the allocation succeeds.
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return __libc_calloc (count, size);
}

extern "C" void* realloc (void* pointer, size_t size)
{
    // A realloc counts as one allocation, whatever the pointer or size.
    noteAllocation();
    return __libc_realloc (pointer, size);
}

extern "C" void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

// Served by the same glibc memalign as memalign itself.
extern "C" void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return __libc_memalign (alignment, size);
}

extern "C" int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    auto* memory = __libc_memalign (alignment, size);

    // On failure ENOMEM is returned and *result is left untouched.
    if (memory == nullptr)
        return ENOMEM;

    *result = memory;
    return 0;
}

extern "C" void free (void* pointer)
{
    // free of null does nothing, so it is not counted, but it is still passed on.
    if (pointer != nullptr)
        noteDeallocation();

    __libc_free (pointer);
}

//==============================================================================
QEL_FORWARD (int, pthread_mutex_lock, (pthread_mutex_t * m), (m))
QEL_FORWARD (int, pthread_mutex_trylock, (pthread_mutex_t * m), (m))
QEL_FORWARD (int, pthread_mutex_timedlock, (pthread_mutex_t * m, const struct timespec* t), (m, t))
QEL_FORWARD (int, pthread_rwlock_rdlock, (pthread_rwlock_t * l), (l))
QEL_FORWARD (int, pthread_rwlock_wrlock, (pthread_rwlock_t * l), (l))
QEL_FORWARD (int, pthread_cond_wait, (pthread_cond_t * c, pthread_mutex_t* m), (c, m))
QEL_FORWARD (int, pthread_cond_timedwait, (pthread_cond_t * c, pthread_mutex_t* m, const struct timespec* t), (c, m, t))
QEL_FORWARD (int, sem_wait, (sem_t * s), (s))
QEL_FORWARD (int, sem_timedwait, (sem_t * s, const struct timespec* t), (s, t))
QEL_FORWARD (int, nanosleep, (const struct timespec* t, struct timespec* r), (t, r))
QEL_FORWARD (int, clock_nanosleep, (clockid_t c, int f, const struct timespec* t, struct timespec* r), (c, f, t, r))
QEL_FORWARD (int, sched_yield, (), ())
