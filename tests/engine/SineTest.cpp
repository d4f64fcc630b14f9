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
// oscillators reach, 8.5 million of them.
std::vector<float> oscillatorArguments()
{
    const std::int32_t first = bitsOf (1.0e-30f), last = bitsOf (6.2831855f + 0.01f);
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

// The oscillators' sines of a block: within two units in the last place of
// the true sine (or 1e-7 where it passes through zero), and the lanes give
// the floats of the one-at-a-time steps, so a block's length or where a
// value falls in it never changes the sound.
TEST (Sine, OfABlockStaysWithinTwoUnitsAndIsTheSameInLanes)
{
    auto arguments = oscillatorArguments();
    arguments.resize (arguments.size() / 4 * 4 + 3); // a tail the lanes leave over
    auto lanes = arguments;
    sinesOfFloats (lanes.data(), static_cast<int> (lanes.size()));

    long notAsOneAtATime = 0;
    double worstUlps = 0.0;
    float worstAt = 0.0f;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        float single = arguments[i];
        sinesOfFloats (&single, 1);
        notAsOneAtATime += bitsOf (single) != bitsOf (lanes[i]);

        const double exact = std::sin (static_cast<double> (arguments[i]));
        const double unit = std::max (1.0e-7 / 2.0, std::abs (exact) * std::ldexp (1.0, -23));
        const double ulps = std::abs (lanes[i] - exact) / unit;
        if (ulps > worstUlps)
        {
            worstUlps = ulps;
            worstAt = arguments[i];
        }
    }
    EXPECT_EQ (notAsOneAtATime, 0);
    EXPECT_LE (worstUlps, 2.0) << "at " << worstAt;
}
