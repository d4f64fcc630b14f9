#include "tests/common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <thread>

// Every "allocates nothing" test leans on the counter; if it ever stopped
// seeing allocations (another allocator, a sanitizer runtime) those tests
// would pass for the wrong reason.
TEST (AllocationCounter, SeesHeapAllocationsAndFreesOfItsOwnThreadOnly)
{
    std::atomic<bool> go{ false }, done{ false };
    std::thread other (
        [&]
        {
            while (! go)
                std::this_thread::yield();
            ::operator delete (::operator new (64));
            done = true;
        });

    AllocationCounter counter;
    ::operator delete (::operator new (64));
    go = true;
    while (! done)
        std::this_thread::yield();
    EXPECT_EQ (counter.count(), 1u);
    EXPECT_EQ (counter.deallocations(), 1u);
    other.join();
}

#if defined(__GLIBC__)
// The framework's buffers grow through malloc and realloc, not operator new.
TEST (AllocationCounter, SeesTheCAllocatorOnLinux)
{
    void* volatile block = nullptr; // volatile: the pair must not be optimised away
    AllocationCounter counter;
    block = std::malloc (32);
    block = std::realloc (block, 4096);
    std::free (block);
    EXPECT_EQ (counter.count(), 2u);
    EXPECT_EQ (counter.deallocations(), 2u);
}
#endif
