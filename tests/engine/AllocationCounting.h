#pragma once

#include <cstddef>

// Counts heap allocations made on this thread while an instance is alive, so
// a test can show that a real-time path never allocates. The global operator
// new of the test program is replaced to make this possible.
class AllocationCounting
{
public:
    AllocationCounting();
    ~AllocationCounting();
    std::size_t count() const;

    AllocationCounting (const AllocationCounting&) = delete;
    AllocationCounting& operator= (const AllocationCounting&) = delete;

private:
    std::size_t startCount;
};
