#pragma once

#include "engine/OnePole.h"
#include "engine/Xorshift.h"

#include <cstdint>

// How long a wander holds each random target: minSeconds … minSeconds + spreadSeconds.
struct WanderHold
{
    float minSeconds;
    float spreadSeconds;
};

// A slow random value about -1 … 1: it draws a random target, holds it for a
// random time, then draws the next, gliding towards each one. Behind the Flux
// drift, the wobble's wander and the tape's level wander. The random state
// belongs to the caller, so a module can share one generator between uses.
struct RandomWander
{
    float current = 0.0f;
    float target = 0.0f;
    float coef = 0.0f;          // glide per step at speed 1
    std::int32_t countdown = 0; // steps until the next target; a new one is drawn at once from 0

    // Back to 0, with a target due at the first step and a glide of
    // glideSeconds at stepsPerSecond.
    void reset (double stepsPerSecond, double glideSeconds)
    {
        current = target = 0.0f;
        countdown = 0;
        coef = OnePole::coefficientFor (stepsPerSecond, glideSeconds);
    }

    // One step. A speed above 1 runs the wander's clock faster: shorter holds,
    // a quicker glide.
    float advance (std::uint32_t& rng, WanderHold hold, float stepsPerSecond, float speed = 1.0f)
    {
        countdown -= 1;
        if (countdown <= 0)
        {
            const std::uint32_t drawn = xorshift32 (rng);
            target = whiteFromBits (drawn);
            rng = xorshift32 (drawn);
            const float holdSeconds = uniformFromBits (rng) * hold.spreadSeconds + hold.minSeconds;
            countdown = static_cast<std::int32_t> (holdSeconds / speed * stepsPerSecond);
        }
        current += (target - current) * coef * speed;
        return current;
    }
};
