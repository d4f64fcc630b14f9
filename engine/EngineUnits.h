#pragma once

// Conventions every stage of the chain shares.

// A module whose effective amount is at or below this does nothing per sample.
inline constexpr float activeThreshold = 0.0005f;

// Percent parameters become factors in two ways that differ in the last bit
// for many everyday values (80 / 100 is 0.8f, 80 * 0.01f is 0.79999995f). A
// last bit is audible where it moves a decision downstream (which sample the
// DIGITAL sample-and-hold captures), so each conversion keeps its own form:
// the frame's control tick divides (MAGNITUDE, module amounts and flux, mix,
// width, the tone tilt: percentDividedBy100); the modules scale their own
// inputs by 0.01 (percentTimesOneHundredth).
inline constexpr float percentDividedBy100 (float value)
{
    return value / 100.0f;
}
inline constexpr float percentTimesOneHundredth (float value)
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
