#pragma once

#include "engine/ExactlyEqual.h"

#include <cmath>

// One-pole smoother: each advance moves `current` a fixed fraction of the way
// towards `target`. The engine advances its controls once per control tick,
// the reverb its parameters once per sample.
struct OnePole
{
    float current = 0.0f;
    float target = 0.0f;
    float coefficient = 1.0f;

    // Coefficient for a time constant in seconds at a given update rate.
    static float coefficientFor (double updateRate, double seconds)
    {
        return static_cast<float> (1.0 - std::exp (-1.0 / (updateRate * seconds)));
    }

    float advance()
    {
        current += (target - current) * coefficient;
        return current;
    }

    // True where an advance would leave `current` as it is. Then so would
    // every later one until the target moves: the glide has come to rest.
    bool resting() const { return exactlyEqual (current + (target - current) * coefficient, current); }

    // Sets a new target and advances once. With `jump` the value lands on the
    // target at once, which is how the first tick after prepare avoids a glide.
    float moveTowards (float newTarget, bool jump)
    {
        target = newTarget;
        if (jump)
            current = target;
        return advance();
    }
};
