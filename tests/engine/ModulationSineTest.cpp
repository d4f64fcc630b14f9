#include "engine/SineOfFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
std::uint32_t bitsOf (float x)
{
    std::uint32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}
} // namespace

// The modulated delays' sound depends on the exact floats of their sine. A
// build that swaps the C library's sinf for the engine's own must get the
// very same floats from it, or that build's sound would move; a C library
// whose sinf is not the double sine rounded once fails here.
TEST (ModulationSine, GivesTheLibrarySineToTheLastBit)
{
    // Every 101st float from 1e-30 up to a little past a turn: the arguments
    // the oscillators reach, 8.5 million of them.
    const std::uint32_t first = bitsOf (1.0e-30f), last = bitsOf (6.2831855f + 0.01f);
    long differing = 0;
    float firstDiffering = 0.0f;
    for (std::uint32_t bits = first; bits <= last; bits += 101)
    {
        float t;
        std::memcpy (&t, &bits, sizeof t);
        if (bitsOf (modulationSine (t)) != bitsOf (std::sin (t)) && differing++ == 0)
            firstDiffering = t;
    }
    EXPECT_EQ (differing, 0) << "first at " << firstDiffering;
}
