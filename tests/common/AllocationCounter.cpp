/*
 * Counts the allocations and frees the current thread makes while an AllocationCounter lives.
 * Replaced operators new and delete, on glibc also the C allocator, report to noteAllocation() and
 * noteDeallocation(); in sanitizer builds the runtime's hooks do. The counts are thread-local and
 * shared by all counters of a thread, so use one at a time and read it on the thread that made it.
 * A nested counter would reset the outer one's counts and stop its counting.
 */
#include "tests/common/AllocationCounter.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#if defined(__GLIBC__)
#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>
#endif

#if defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
// Clang answers __has_feature. It is tested for on a line of its own, because a preprocessor
// without it could not parse the call.
#define GRISH_SANITIZER_ALLOCATOR 1
#endif
#endif
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
// GCC announces its sanitizers with these macros.
#define GRISH_SANITIZER_ALLOCATOR 1
#endif

#if defined(__GLIBC__) && ! defined(GRISH_SANITIZER_ALLOCATOR)
// Needs glibc, whose __libc_ functions still reach the real allocator once malloc is replaced.
#define GRISH_COUNT_MALLOC 1
#endif

namespace
{
// Plain thread-locals of trivial types: reading them never allocates, so they
// are safe inside the allocator.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t deallocationCount = 0;

// A fixed array, as a growing container would allocate inside the allocator. After 40 allocations
// the count is 40, but only the first 32 callers are kept.
constexpr int maxCallers = 32;
thread_local const void* callers[maxCallers];
thread_local int numCallers = 0;

// Runs inside the allocator, so nothing here may allocate while `counting` is on.
void noteAllocation (const void* caller)
{
    if (! counting)
        return;

    ++allocations;
    if (numCallers < maxCallers)
        callers[numCallers++] = caller;
#if defined(__GLIBC__)
    // GRISH_TRACE_ALLOCATIONS=1 shows where a counted allocation came from.
    static const bool trace = std::getenv ("GRISH_TRACE_ALLOCATIONS") != nullptr;
    // The variable is looked up once, at the first counted allocation; setting it later has no
    // effect.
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

// Freeing null is a legal no-op and is not counted.
void noteDeallocation (const void* p)
{
    if (counting && p != nullptr)
        ++deallocationCount;
}
} // namespace

// Counting is switched on last, once the previous counter's results are cleared.
AllocationCounter::AllocationCounter()
{
    allocations = 0;
    deallocationCount = 0;
    numCallers = 0;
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

std::size_t AllocationCounter::deallocations() const
{
    return deallocationCount;
}

bool AllocationCounter::knowsCallers()
{
#if defined(__GLIBC__) && ! defined(GRISH_SANITIZER_ALLOCATOR)
    return true;
#else
    return false;
#endif
}

// Gives the executable or library behind each recorded caller, in order and with repeats.
// Destroying the returned vector while the counter lives counts as a deallocation, so read
// deallocations() first.
std::vector<std::string> AllocationCounter::callerFiles() const
{
    const bool wasCounting = counting;
    counting = false; // what is built here is not the code under test
    std::vector<std::string> files;
#if defined(__GLIBC__)
    if (knowsCallers())
        for (int i = 0; i < numCallers; ++i)
        {
            Dl_info info{};
            if (dladdr (callers[i], &info) != 0 && info.dli_fname != nullptr)
                files.emplace_back (info.dli_fname);
        }
#endif
    counting = wasCounting;
    return files;
}

// Looks up its own address, which gives the module this code is linked into, in the same form as
// the entries of callerFiles().
std::string AllocationCounter::programFile()
{
#if defined(__GLIBC__)
    Dl_info info{};
    if (dladdr (reinterpret_cast<const void*> (&AllocationCounter::programFile), &info) != 0 &&
        info.dli_fname != nullptr)
        return info.dli_fname;
#endif
    return {};
}

#if defined(GRISH_SANITIZER_ALLOCATOR)
// The sanitizer runtimes own operator new/delete and malloc and will not share
// them, but their allocator reports every allocation and free to a hook.
extern "C" int __sanitizer_install_malloc_and_free_hooks (void (*) (const volatile void*, std::size_t),
                                                          void (*) (const volatile void*));

namespace
{
// The hook passes no return address, so the caller is null and knowsCallers() is false in these
// builds.
void onMalloc (const volatile void*, std::size_t)
{
    noteAllocation (nullptr);
}

void onFree (const volatile void* p)
{
    noteDeallocation (const_cast<const void*> (p));
}

// Initialising this constant installs the hooks at start-up; allocations made before that are not
// seen.
[[maybe_unused]] const int hooksInstalled = __sanitizer_install_malloc_and_free_hooks (onMalloc, onFree);
} // namespace
#else
namespace
{
#if GRISH_COUNT_MALLOC
extern "C" void* __libc_malloc (std::size_t);
extern "C" void* __libc_calloc (std::size_t, std::size_t);
extern "C" void* __libc_realloc (void*, std::size_t);
extern "C" void* __libc_memalign (std::size_t, std::size_t);
extern "C" void __libc_free (void*);
// Going straight to glibc keeps operator new from being counted a second time by the malloc below.
#define GRISH_RAW_MALLOC __libc_malloc
#define GRISH_RAW_FREE __libc_free
#else
#define GRISH_RAW_MALLOC std::malloc
#define GRISH_RAW_FREE std::free
#endif

void* allocate (std::size_t size, const void* caller)
{
    noteAllocation (caller);
    // operator new must return a non-null pointer even for size 0, which malloc need not do, so
    // one byte is requested.
    if (void* p = GRISH_RAW_MALLOC (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void deallocate (void* p)
{
    noteDeallocation (p);
    GRISH_RAW_FREE (p);
}
} // namespace

void* operator new (std::size_t size)
{
    // The return address has to be taken in the operator itself; inside allocate() it could name
    // the operator instead of the code that called it.
    return allocate (size, __builtin_return_address (0));
}
void* operator new[] (std::size_t size)
{
    return allocate (size, __builtin_return_address (0));
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow form reports failure as null, so the bad_alloc from allocate() must not leave
    // this noexcept function.
    try
    {
        return allocate (size, __builtin_return_address (0));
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
    deallocate (p);
}
void operator delete[] (void* p) noexcept
{
    deallocate (p);
}
// The compiler may pick the sized forms. The size is not needed, as the raw free finds the block
// from its pointer.
void operator delete (void* p, std::size_t) noexcept
{
    deallocate (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    deallocate (p);
}

#if GRISH_COUNT_MALLOC
// The C allocator too: the framework's buffers and arrays (HeapBlock) use it
// directly, in the test program and in a loaded plug-in module alike.
extern "C"
{
    void* malloc (std::size_t size) noexcept
    {
        noteAllocation (__builtin_return_address (0));
        return __libc_malloc (size);
    }
    void* calloc (std::size_t count, std::size_t size) noexcept
    {
        noteAllocation (__builtin_return_address (0));
        return __libc_calloc (count, size);
    }
    // Counted as a free plus an allocation even if the block could grow in place. With a null `p`
    // only the allocation counts.
    void* realloc (void* p, std::size_t size) noexcept
    {
        noteDeallocation (p);
        noteAllocation (__builtin_return_address (0));
        return __libc_realloc (p, size);
    }
    void* aligned_alloc (std::size_t alignment, std::size_t size) noexcept
    {
        noteAllocation (__builtin_return_address (0));
        return __libc_memalign (alignment, size);
    }
    int posix_memalign (void** out, std::size_t alignment, std::size_t size) noexcept
    {
        // Alignment 24 is a multiple of 8 but refused, as 24 & 23 is 16; 32 passes, as 32 & 31 is
        // 0. Errors are returned as codes, leave `*out` alone and, when found here, are not
        // counted.
        if (alignment % sizeof (void*) != 0 || (alignment & (alignment - 1)) != 0)
            return 22; // EINVAL
        noteAllocation (__builtin_return_address (0));
        void* p = __libc_memalign (alignment, size);
        if (p == nullptr)
            return 12; // ENOMEM
        *out = p;
        return 0;
    }
    // Also takes blocks from the aligned functions above, since they come from the same glibc
    // heap.
    void free (void* p) noexcept
    {
        noteDeallocation (p);
        __libc_free (p);
    }
}
#endif
#endif
