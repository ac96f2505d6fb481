#pragma once

// Counts heap allocations made by the current thread while a scope is open.
// The global operator new/delete replacements live in AllocationCounter.cpp;
// link that file into a test program to use this.

#include <cstddef>

namespace velloran::testing
{

class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    std::size_t getCount() const;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    std::size_t startCount;
};

} // namespace velloran::testing
