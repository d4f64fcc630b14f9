/*
 * Gives each generator index its own repeatable random sequence and moves its wander on by one
 * control tick per step.
 */
#include "engine/FluxDrift.h"

namespace
{
constexpr std::uint32_t seedStride = 0x9E3779B1u; // golden-ratio increment, one seed per generator
constexpr double glideSeconds = 0.9;
constexpr WanderHold hold{ 0.7f, 1.8f };
} // namespace

void FluxDrift::prepare (double newControlRate, int generatorIndex)
{
    // Restarts the sequence, so preparing again with the same index repeats it.
    rngState = static_cast<std::uint32_t> (generatorIndex) * seedStride;
    controlRate = newControlRate;
    reset (controlRate, glideSeconds);
}

float FluxDrift::step()
{
    return advance (rngState, hold, static_cast<float> (controlRate));
}
