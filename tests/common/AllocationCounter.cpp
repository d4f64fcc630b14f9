#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <execinfo.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define GRISH_TSAN 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define GRISH_TSAN 1
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void noteAllocation()
{
    if (! counting)
        return;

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

#if GRISH_TSAN
// ThreadSanitizer owns operator new/delete and will not share them, but its
// allocator reports every malloc and new to a hook, which counts the same.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
void onMalloc (const volatile void*, std::size_t)
{
    noteAllocation();
}

void onFree (const volatile void*) {}

[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace
#else
namespace
{
void* allocate (std::size_t size)
{
    noteAllocation();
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
#endif
