/*
 * Replaces the global operator new and delete so that a test can count the heap allocations its
 * own thread makes. The replaced forms of new go through two helpers, which add to a per-thread
 * total while a counter is open on that thread. A counter remembers the total at its start and
 * reports the difference; deletes are not counted.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#ifdef _WIN32
#include <malloc.h>
#endif

namespace
{
// Never reset, so that counters can nest: an inner one that starts at 3 and sees 5 reports 2,
// while the outer one keeps its own start.
thread_local std::size_t allocationsOnThisThread = 0;
thread_local int openCounters = 0;

void* allocate (std::size_t size)
{
    if (openCounters > 0)
        ++allocationsOnThisThread;
    // malloc (0) may return null, which would pass for a failure here; operator new must give a
    // real pointer even for size 0.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::size_t alignment)
{
    if (openCounters > 0)
        ++allocationsOnThisThread;
    // aligned_alloc wants a multiple of the alignment: 20 bytes at 16 become 35 / 16 * 16 = 32.
    // Size 0 stays 0 and is raised to one alignment below.
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
#ifdef _WIN32
    // Windows has no aligned_alloc; its aligned blocks go back through _aligned_free.
    if (void* p = _aligned_malloc (rounded == 0 ? alignment : rounded, alignment))
        return p;
#else
    if (void* p = std::aligned_alloc (alignment, rounded == 0 ? alignment : rounded))
        return p;
#endif
    throw std::bad_alloc();
}

void releaseAligned (void* p) noexcept
{
#ifdef _WIN32
    _aligned_free (p);
#else
    std::free (p);
#endif
}
}

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The helper reports failure by throwing; this noexcept form has to turn that into null.
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, static_cast<std::size_t> (a));
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, static_cast<std::size_t> (a));
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    releaseAligned (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    releaseAligned (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    releaseAligned (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    releaseAligned (p);
}

namespace velloran::testing
{

ScopedAllocationCounter::ScopedAllocationCounter()
    : startCount (allocationsOnThisThread)
{
    ++openCounters;
}
ScopedAllocationCounter::~ScopedAllocationCounter()
{
    --openCounters;
}
std::size_t ScopedAllocationCounter::getCount() const
{
    return allocationsOnThisThread - startCount;
}

} // namespace velloran::testing
