#include "engine/MathConstants.h"
#include "engine/SineOfFloat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
std::int32_t bitsOf (float x)
{
    std::int32_t bits;
    std::memcpy (&bits, &x, sizeof bits);
    return bits;
}

// Every 101st float from 1e-30 up to a little past a turn: the arguments the
// wobble's oscillators reach, 8.5 million of them.
std::vector<float> oscillatorArguments()
{
    const std::int32_t first = bitsOf (1.0e-30f), last = bitsOf (twoPiFloat + 0.01f);
    std::vector<float> arguments;
    for (std::int32_t bits = first; bits <= last; bits += 101)
    {
        float t;
        std::memcpy (&t, &bits, sizeof t);
        arguments.push_back (t);
    }
    return arguments;
}
} // namespace

// The wobble's sound depends on the exact floats of its sine. A build that
// swaps the C library's sinf for the engine's own must get the very same
// floats from it, or that build's sound would move; a C library whose sinf is
// not the double sine rounded once fails here.
TEST (Sine, ForModulationIsTheLibrarySineToTheLastBit)
{
    long differing = 0;
    float first = 0.0f;
    for (const float t : oscillatorArguments())
        if (bitsOf (modulationSine (t)) != bitsOf (std::sin (t)) && differing++ == 0)
            first = t;
    EXPECT_EQ (differing, 0) << "first at " << first;
}

// DISTORT's fold takes the double sine rounded once, on every build alike.
TEST (Sine, OfAFloatIsTheNearestFloat)
{
    long notNearest = 0;
    float first = 0.0f;
    for (const float t : oscillatorArguments())
        if (bitsOf (sineOfFloat (t)) != bitsOf (static_cast<float> (std::sin (static_cast<double> (t)))) &&
            notNearest++ == 0)
            first = t;
    EXPECT_EQ (notNearest, 0) << "first at " << first;
}

// The oscillators' sines of a block of phases: within two units in the last
// place of the true sine, across a whole cycle (every 101st float up to 1,
// and the wrap just past it), and the same floats wherever a phase falls in
// a block and however long the block is.
TEST (Sine, OfABlockOfPhasesStaysWithinTwoUnitsAndIgnoresItsPlace)
{
    std::vector<float> phases;
    for (std::int32_t bits = bitsOf (1.0e-30f); bits <= bitsOf (1.0f + 0.01f); bits += 101)
    {
        float phase;
        std::memcpy (&phase, &bits, sizeof phase);
        phases.push_back (phase);
    }
    phases.resize (phases.size() / 4 * 4 + 3); // a tail the lanes leave over
    auto block = phases;
    sinesOfCycles (block.data(), static_cast<int> (block.size()));

    long movedByPlace = 0;
    double worstUlps = 0.0;
    float worstAt = 0.0f;
    for (size_t i = 0; i < phases.size(); ++i)
    {
        float single = phases[i];
        sinesOfCycles (&single, 1);
        movedByPlace += bitsOf (single) != bitsOf (block[i]);

        const double exact = std::sin (twoPi * static_cast<double> (phases[i]));
        const double unit = std::max (std::abs (exact), 1.0e-30) * std::ldexp (1.0, -23);
        const double ulps = std::abs (block[i] - exact) / unit;
        if (ulps > worstUlps)
        {
            worstUlps = ulps;
            worstAt = phases[i];
        }
    }
    EXPECT_EQ (movedByPlace, 0);
    EXPECT_LE (worstUlps, 2.0) << "at " << worstAt;
}
