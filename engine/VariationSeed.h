#pragma once

#include <cstdint>

// Every random source of the engine (NOISE's crackle and dust, MAGNETIC's
// dropouts and wander, WOBBLE's wander, the modules' flux drifts) starts
// from a seed made from the instance's variation and the source's own fixed
// seed. Variation 0 keeps the fixed seeds, and so the sound every instance
// had before instances varied; any other variation gives each source a seed
// of its own. A seed is never zero: a xorshift generator at zero stays
// there.
inline std::uint32_t seedFor (std::uint32_t variation, std::uint32_t fixedSeed)
{
    if (variation == 0)
        return fixedSeed != 0 ? fixedSeed : 1u;
    // A 32-bit mix (murmur3's finaliser) of the variation and the source:
    // neighbouring variations give unrelated seeds.
    std::uint32_t x = variation * 0x9E3779B9u ^ fixedSeed;
    x ^= x >> 16;
    x *= 0x85EBCA6Bu;
    x ^= x >> 13;
    x *= 0xC2B2AE35u;
    x ^= x >> 16;
    return x != 0 ? x : 0x6D2B79F5u;
}

// The variation a snapshot's value stands for (a whole number, 0 …
// maxVariation, held exactly by a float).
inline constexpr float maxVariation = 999999.0f;

inline std::uint32_t variationOf (float value)
{
    if (! (value > 0.0f))
        return 0;
    return static_cast<std::uint32_t> (value < maxVariation ? value + 0.5f : maxVariation);
}
