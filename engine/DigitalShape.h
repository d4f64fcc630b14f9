#pragma once

#include "engine/EngineUnits.h"

#include <cmath>

// How far DIGITAL reduces rate and resolution, as pure functions of its
// controls, so the module and the editor's picture of it agree.

// Full rate reduction holds each value for 1/2200 s.
inline constexpr float digitalLowestCaptureRate = 2200.0f;
// Quantiser grid 2^(15 - 12 x depth): 16-bit resolution at 0, 8 steps per unit (about 4 bits) at full depth.
inline constexpr float digitalFullResolutionBits = 15.0f;
inline constexpr float digitalBitReductionRange = 12.0f;

// The part of a capture period each sample advances (1 captures every
// sample), for an effective amount 0 … 1 and a balance 0 … 1: balance 0
// reduces only the rate, 100 % only the bits, 50 % both fully.
inline float digitalCaptureStep (float effectiveAmount, float balance, double sampleRate)
{
    return std::pow (digitalLowestCaptureRate / static_cast<float> (sampleRate),
                     lowSideWeight (balance) * effectiveAmount);
}

// Quantiser steps per unit.
inline float digitalLevels (float effectiveAmount, float balance)
{
    return std::pow (2.0f,
                     digitalFullResolutionBits - digitalBitReductionRange * effectiveAmount * highSideWeight (balance));
}
