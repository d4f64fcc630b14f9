#pragma once

#include <cstddef>
#include <vector>

// The delay lines of an engine in one allocation, laid out in the order the
// audio thread walks them. Separate allocations scatter a block's reads over
// the address space; many instances in one song then crowd each other out of
// the caches and the address translations. Here every line starts on a cache
// line of its own, a few cache lines further into the cache sets than the
// one before: power-of-two lines written at the same index would otherwise
// all land on the same sets.
//
// Modules ask for their lines while preparing (reserve); the owner then
// places them all at once (place), which allocates, silences every line and
// hands each its memory. Neither may run on the audio thread.
class DelayMemory
{
public:
    DelayMemory() = default;
    // The lines point into the memory: a copy would leave them pointing into
    // the original, while a move keeps the very same block.
    DelayMemory (const DelayMemory&) = delete;
    DelayMemory& operator= (const DelayMemory&) = delete;
    DelayMemory (DelayMemory&&) = default;
    DelayMemory& operator= (DelayMemory&&) = default;

    // A line of `length` samples; *start points at it after place().
    void reserve (float*& start, int length);

    // Lays out every line reserved since the last place() in the order
    // reserved, allocates (only when the size changed) and clears.
    void place();

    // Gives the memory back, for a module whose lines now live elsewhere.
    void release();

    // Bytes the lines take, padding included.
    std::size_t bytes() const { return storage.capacity() * sizeof (float); }

private:
    struct Request
    {
        float** start;
        int length;
    };
    std::vector<Request> requests;
    std::vector<float> storage;
};
