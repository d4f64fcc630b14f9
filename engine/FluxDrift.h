#pragma once

#include <cstdint>

// Slow random wander in [-1, 1] behind every module's Flux control: holds a
// random target for 0.7 to 2.5 s and glides towards it with a 0.9 s time
// constant. Stepped once per control tick.
struct FluxDrift
{
    std::uint32_t rngState = 0;
    float current = 0.0f;
    float target = 0.0f;
    float coef = 0.0f;
    std::int32_t countdown = 0;
    double controlRate = 3000.0;

    // generatorIndex is 1 … 6 in module order; it picks the fixed seed.
    void prepare (double newControlRate, int generatorIndex);
    float step();
};
