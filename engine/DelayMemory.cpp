#include "engine/DelayMemory.h"

#include <algorithm>
#include <cstdint>

namespace
{
constexpr std::size_t cacheLineFloats = 16;
// Each line starts this many floats (five cache lines) after the end of the
// one before, which spreads the lines over the cache sets.
constexpr std::size_t lineStagger = 80;

std::size_t footprint (int length)
{
    const auto floats = static_cast<std::size_t> (length);
    return (floats + cacheLineFloats - 1) / cacheLineFloats * cacheLineFloats + lineStagger;
}
} // namespace

void DelayMemory::reserve (float*& start, int length)
{
    start = nullptr;
    requests.push_back ({ &start, std::max (length, 1) });
}

void DelayMemory::place()
{
    std::size_t total = cacheLineFloats; // room to start on a cache line
    for (const auto& request : requests)
        total += footprint (request.length);
    if (total != storage.size())
        std::vector<float> (total, 0.0f).swap (storage); // exactly the size, also when it shrinks
    else
        std::fill (storage.begin(), storage.end(), 0.0f);

    const auto address = reinterpret_cast<std::uintptr_t> (storage.data());
    std::size_t offset = (cacheLineFloats - address / sizeof (float) % cacheLineFloats) % cacheLineFloats;
    for (const auto& request : requests)
    {
        *request.start = storage.data() + offset;
        offset += footprint (request.length);
    }
    requests.clear();
}

void DelayMemory::release()
{
    requests.clear();
    std::vector<float>().swap (storage); // assigning an empty list would keep the capacity
}
