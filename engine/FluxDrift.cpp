/*
 * Seeds and advances one slow random wander: prepare restarts the sequence and stores the control
 * rate, which step then hands to the inherited glide together with the random state.
 */
#include "engine/FluxDrift.h"

namespace
{
constexpr std::uint32_t seedStride = 0x9E3779B1u; // golden-ratio increment, one seed per generator
constexpr double glideSeconds = 0.9;
constexpr WanderHold hold{ 0.7f, 1.8f };
} // namespace

void FluxDrift::prepare (double newControlRate, int generatorIndex, std::uint32_t variation)
{
    reseed (generatorIndex, variation);
    controlRate = newControlRate;
    reset (controlRate, glideSeconds);
}

void FluxDrift::reseed (int generatorIndex, std::uint32_t variation)
{
    // The unsigned product wraps modulo 2^32, so index 2 gives 0x3C6EF362.
    rngState = seedFor (variation, static_cast<std::uint32_t> (generatorIndex) * seedStride);
}

float FluxDrift::step()
{
    return advance (rngState, hold, static_cast<float> (controlRate));
}
