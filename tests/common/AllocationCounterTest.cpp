#include "AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <new>
#include <thread>

// Every "allocates nothing" test leans on the counter; if it ever stopped
// seeing allocations (another allocator, a sanitizer runtime) those tests
// would pass for the wrong reason.
TEST (AllocationCounter, SeesHeapAllocationsOfItsOwnThreadOnly)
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
    other.join();
}
