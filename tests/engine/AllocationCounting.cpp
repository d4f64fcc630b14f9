/*
 * Replaces the program's global operator new and delete with malloc and free, and tallies calls to
 * new per thread while a counter object is open on that thread. Each object remembers the tally at
 * its construction, and count() returns the growth since then.
 */
#include "AllocationCounting.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::size_t allocations = 0;
// Counts open objects instead of flagging one, so closing an inner object leaves an outer one
// counting.
thread_local int openCounters = 0;

void* allocate (std::size_t size)
{
    if (openCounters > 0)
        ++allocations;
    // malloc (0) may return null with memory to spare, which would be taken for failure here, so
    // zero bytes become one.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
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

AllocationCounting::AllocationCounting() : startCount (allocations)
{
    ++openCounters;
}

AllocationCounting::~AllocationCounting()
{
    --openCounters;
}

std::size_t AllocationCounting::count() const
{
    return allocations - startCount;
}
