#pragma once

#include <cstdint>

// The 32-bit xorshift generator (shifts 13, 17, 5) every random source of the
// engine uses. Fixed seeds make a prepared instance fully repeatable.
inline std::uint32_t xorshift32 (std::uint32_t x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

// Steps the state in place and returns the new value.
inline std::uint32_t stepRandom (std::uint32_t& state)
{
    state = xorshift32 (state);
    return state;
}

// White sample in [-1, 1): the value read as a signed 32-bit integer, scaled.
inline float whiteFromBits (std::uint32_t r)
{
    return static_cast<float> (static_cast<std::int32_t> (r)) * (1.0f / 2147483648.0f);
}

// Uniform number in [0, 1) from the top 24 bits.
inline float uniformFromBits (std::uint32_t r)
{
    return static_cast<float> (r >> 8) * (1.0f / 16777216.0f);
}
