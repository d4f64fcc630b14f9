#pragma once

#include "engine/RandomWander.h"
#include "engine/VariationSeed.h"

#include <cstdint>

// Slow random wander in [-1, 1] behind every module's Flux control: holds a
// random target for 0.7 to 2.5 s and glides towards it with a 0.9 s time
// constant. Stepped once per control tick. `current`, `target`, `coef` and
// `countdown` come from RandomWander.
struct FluxDrift : RandomWander
{
    std::uint32_t rngState = 0;
    double controlRate = 3000.0;

    // generatorIndex is 1 … 6 in module order; it picks the fixed seed,
    // which the instance's variation turns into its own (VariationSeed.h).
    void prepare (double newControlRate, int generatorIndex, std::uint32_t variation = 0);
    // Starts the random sequence over from the variation's seed.
    void reseed (int generatorIndex, std::uint32_t variation);
    float step();
};
