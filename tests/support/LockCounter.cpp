/*
 * Counts lock and wait calls per thread by defining the pthread and semaphore functions itself.
 * Each wrapper notes the call, then forwards to the C library's function, whose address next()
 * finds and caches. Counting happens only while a ScopedLockCounter is open on the calling thread,
 * and the counter reports the growth of the thread's total since it was created. It must therefore
 * be created, read and destroyed on one thread.
 */
#include "LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

namespace
{
thread_local std::size_t locksOnThisThread = 0;
// Number of nested scopes on this thread; an inner scope's locks also count for the outer one.
thread_local int openCounters = 0;

// Runs inside every wrapper, so it must not take a lock itself, or it would call back into them
// without end.
void noteLock() noexcept
{
    if (openCounters > 0)
        ++locksOnThisThread;
}

// These start as null constants, set before any constructor runs, so a wrapper called early in
// start-up finds null and does its own lookup.
int (*real_pthread_mutex_lock) (pthread_mutex_t*) = nullptr;
int (*real_pthread_mutex_trylock) (pthread_mutex_t*) = nullptr;
int (*real_pthread_rwlock_rdlock) (pthread_rwlock_t*) = nullptr;
int (*real_pthread_rwlock_wrlock) (pthread_rwlock_t*) = nullptr;
int (*real_pthread_rwlock_tryrdlock) (pthread_rwlock_t*) = nullptr;
int (*real_pthread_rwlock_trywrlock) (pthread_rwlock_t*) = nullptr;
int (*real_pthread_spin_lock) (pthread_spinlock_t*) = nullptr;
int (*real_pthread_spin_trylock) (pthread_spinlock_t*) = nullptr;
int (*real_pthread_cond_wait) (pthread_cond_t*, pthread_mutex_t*) = nullptr;
int (*real_pthread_cond_timedwait) (pthread_cond_t*, pthread_mutex_t*, const struct timespec*) = nullptr;
int (*real_sem_wait) (sem_t*) = nullptr;

// The C library's own function of the same name, looked up once.
template <typename Function>
Function next (Function& cache, const char* name) noexcept
{
    // Needed besides the start-up lookup: static objects in other source files may lock before
    // resolvedAtStartUp is initialised.
    if (cache == nullptr)
        cache = reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
    return cache;
}
}

namespace
{
// Looked up at start-up, so that no lookup happens on a thread being watched.
[[maybe_unused]] const bool resolvedAtStartUp = []
{
    // The cast in next() hides a wrong pairing from the compiler, so each name must match its
    // pointer here and in the wrapper below.
    next (real_pthread_mutex_lock, "pthread_mutex_lock");
    next (real_pthread_mutex_trylock, "pthread_mutex_trylock");
    next (real_pthread_rwlock_rdlock, "pthread_rwlock_rdlock");
    next (real_pthread_rwlock_wrlock, "pthread_rwlock_wrlock");
    next (real_pthread_rwlock_tryrdlock, "pthread_rwlock_tryrdlock");
    next (real_pthread_rwlock_trywrlock, "pthread_rwlock_trywrlock");
    next (real_pthread_spin_lock, "pthread_spin_lock");
    next (real_pthread_spin_trylock, "pthread_spin_trylock");
    next (real_pthread_cond_wait, "pthread_cond_wait");
    next (real_pthread_cond_timedwait, "pthread_cond_timedwait");
    next (real_sem_wait, "sem_wait");
    // The value only gives the constant something to be initialised with; the lookups are the
    // purpose.
    return true;
}();
}

// These definitions replace the C library's for everything linked into the
// test program (JUCE included), count, and forward.
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        // Noted before forwarding, so a call that blocks is counted when it starts. Unlocking is
        // not replaced and adds nothing: locking and unlocking a mutex twice gives 2.
        noteLock();
        return next (real_pthread_mutex_lock, "pthread_mutex_lock") (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        // An attempt counts even when the lock is busy and the call returns without it.
        noteLock();
        return next (real_pthread_mutex_trylock, "pthread_mutex_trylock") (m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        noteLock();
        return next (real_pthread_rwlock_rdlock, "pthread_rwlock_rdlock") (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        noteLock();
        return next (real_pthread_rwlock_wrlock, "pthread_rwlock_wrlock") (l);
    }

    int pthread_rwlock_tryrdlock (pthread_rwlock_t* l)
    {
        noteLock();
        return next (real_pthread_rwlock_tryrdlock, "pthread_rwlock_tryrdlock") (l);
    }

    int pthread_rwlock_trywrlock (pthread_rwlock_t* l)
    {
        noteLock();
        return next (real_pthread_rwlock_trywrlock, "pthread_rwlock_trywrlock") (l);
    }

    int pthread_spin_lock (pthread_spinlock_t* l)
    {
        noteLock();
        return next (real_pthread_spin_lock, "pthread_spin_lock") (l);
    }

    int pthread_spin_trylock (pthread_spinlock_t* l)
    {
        noteLock();
        return next (real_pthread_spin_trylock, "pthread_spin_trylock") (l);
    }

    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        // One wait adds one, however long it lasts; locking the mutex beforehand was already
        // counted by its own wrapper.
        noteLock();
        return next (real_pthread_cond_wait, "pthread_cond_wait") (c, m);
    }

    int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const struct timespec* t)
    {
        noteLock();
        return next (real_pthread_cond_timedwait, "pthread_cond_timedwait") (c, m, t);
    }

    int sem_wait (sem_t* s)
    {
        noteLock();
        return next (real_sem_wait, "sem_wait") (s);
    }
}

namespace velloran::testing
{

ScopedLockCounter::ScopedLockCounter()
    : startCount (locksOnThisThread)
{
    ++openCounters;
}
ScopedLockCounter::~ScopedLockCounter()
{
    --openCounters;
}
// May be read while the scope is open: a total of 5 at the start and 8 now gives 3.
std::size_t ScopedLockCounter::getCount() const
{
    return locksOnThisThread - startCount;
}

} // namespace velloran::testing
