#pragma once

#include "engine/MathConstants.h"
#include <algorithm>
#include <cmath>

// Coefficient of a one-pole low-pass (state += (x - state) × coefficient) with
// its corner at cornerHz. The corner is held below 0.45 × sampleRate, where
// the one-pole still behaves like a low-pass.
inline float onePoleCornerCoefficient (double cornerHz, double sampleRate)
{
    constexpr double highestCornerFraction = 0.45;
    return static_cast<float> (
        1.0 - std::exp (-twoPi * std::min (highestCornerFraction * sampleRate, cornerHz) / sampleRate));
}
