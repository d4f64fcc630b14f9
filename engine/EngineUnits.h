#pragma once

// Conventions every stage of the chain shares.

// A module whose effective amount is at or below this does nothing per sample.
inline constexpr float activeThreshold = 0.0005f;

// Percent parameters become factors.
inline constexpr float percent (float value)
{
    return value * 0.01f;
}

// A balance 0 … 1 between a module's two effects (wow and flutter, rate and
// bits, wear and flutter): each has full weight on its own half and fades
// out across the other; both are full at 0.5.
inline constexpr float lowSideWeight (float balance)
{
    return balance <= 0.5f ? 1.0f : 2.0f * (1.0f - balance);
}
inline constexpr float highSideWeight (float balance)
{
    return balance >= 0.5f ? 1.0f : 2.0f * balance;
}
