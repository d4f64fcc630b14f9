#pragma once

#include <cstddef>
#include <string>
#include <vector>

// Counts heap allocations and deallocations made by the current thread while
// a scope is open: operator new and delete everywhere, and on Linux malloc,
// calloc, realloc and free as well, also when a plug-in module loaded into the
// test program makes them. Under AddressSanitizer and ThreadSanitizer it
// listens to the sanitizer allocator, which sees the same calls.
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    std::size_t count() const;
    std::size_t deallocations() const;

    // The files (program, library or plug-in module) whose code made the
    // first counted allocations, where this build can tell (glibc without a
    // sanitizer); empty otherwise.
    std::vector<std::string> callerFiles() const;
    static bool knowsCallers();
    // The file of this test program, as callerFiles() names it.
    static std::string programFile();

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
