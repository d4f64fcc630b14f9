#pragma once

#include <cstddef>

// Counts heap allocations made by the current thread while a scope is open.
// Replaces the global operator new for the whole test program (under
// ThreadSanitizer it listens to the sanitizer allocator instead).
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    std::size_t count() const;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
