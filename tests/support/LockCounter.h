#pragma once

// Counts the locks and waits that the current thread starts while a scope is
// open: pthread mutexes, read-write locks, spin locks, condition waits and
// semaphore waits, which is what std::mutex, juce::CriticalSection and their
// kin end up in. The pthread replacements live in LockCounter.cpp (Linux);
// link that file into a test program to use this.

#include <cstddef>

namespace velloran::testing
{

class ScopedLockCounter
{
public:
    ScopedLockCounter();
    ~ScopedLockCounter();

    std::size_t getCount() const;

    ScopedLockCounter (const ScopedLockCounter&) = delete;
    ScopedLockCounter& operator= (const ScopedLockCounter&) = delete;

private:
    std::size_t startCount;
};

} // namespace velloran::testing
