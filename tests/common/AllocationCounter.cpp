#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
 #include <execinfo.h>
 #include <unistd.h>
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void* allocate (std::size_t size)
{
    if (counting)
    {
        ++allocations;
#if defined(__GLIBC__)
        // GRISH_TRACE_ALLOCATIONS=1 shows where a counted allocation came from.
        static const bool trace = std::getenv ("GRISH_TRACE_ALLOCATIONS") != nullptr;
        if (trace)
        {
            counting = false; // backtrace() may allocate
            void* frames[24];
            backtrace_symbols_fd (frames, backtrace (frames, 24), STDERR_FILENO);
            write (STDERR_FILENO, "--\n", 3);
            counting = true;
        }
#endif
    }
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
} // namespace

AllocationCounter::AllocationCounter()
{
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

std::size_t AllocationCounter::count() const
{
    return allocations;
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
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t& tag) noexcept
{
    return operator new (size, tag);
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
