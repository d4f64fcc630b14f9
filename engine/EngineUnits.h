#pragma once

// Conventions every stage of the chain shares.

// A module whose effective amount is at or below this does nothing per sample.
inline constexpr float activeThreshold = 0.0005f;

// Percent parameters become factors.
inline constexpr float percent (float value)
{
    return value * 0.01f;
}
