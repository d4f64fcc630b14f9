#include "FluxDrift.h"

#include "Xorshift.h"

#include <cmath>

namespace
{
constexpr std::uint32_t seedStride = 0x9E3779B1u; // golden-ratio increment, one seed per generator
constexpr double glideSeconds = 0.9;
constexpr float minHoldSeconds = 0.7f;
constexpr float holdSpreadSeconds = 1.8f;
} // namespace

void FluxDrift::prepare (double newControlRate, int generatorIndex)
{
    rngState = static_cast<std::uint32_t> (generatorIndex) * seedStride;
    current = 0.0f;
    target = 0.0f;
    countdown = 0;
    controlRate = newControlRate;
    coef = static_cast<float> (1.0 - std::exp (-1.0 / (controlRate * glideSeconds)));
}

float FluxDrift::step()
{
    countdown -= 1;
    if (countdown < 1)
    {
        auto x = xorshift32 (rngState);
        target = whiteFromBits (x);
        x = xorshift32 (x);
        rngState = x;
        const float holdSeconds = uniformFromBits (x) * holdSpreadSeconds + minHoldSeconds;
        countdown = static_cast<std::int32_t> (holdSeconds * static_cast<float> (controlRate));
    }
    current += (target - current) * coef;
    return current;
}
