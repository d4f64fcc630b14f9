/*
 * Checks the slow random drift: each step moves the value towards a target by a one-pole
 * coefficient, and a new random target is drawn when the hold runs out.
 */
#include "engine/FluxDrift.h"
#include "engine/ExactlyEqual.h"
#include "engine/Xorshift.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (FluxDrift, SeedsAndCoefficientAtFortyEightKilohertz)
{
    // Seed k is k times the first one, wrapped to 32 bits: twice 0x9E3779B1 leaves 0x3C6EF362.
    const std::uint32_t seeds[] = { 0x9E3779B1u, 0x3C6EF362u, 0xDAA66D13u, 0x78DDE6C4u, 0x17156075u, 0xB54CDA26u };
    for (int k = 1; k <= 6; ++k)
    {
        FluxDrift drift;
        drift.prepare (3000.0, k);
        EXPECT_EQ (drift.rngState, seeds[k - 1]);
        EXPECT_FLOAT_EQ (drift.coef, static_cast<float> (1.0 - std::exp (-1.0 / 2700.0)));
        EXPECT_EQ (drift.countdown, 0);
    }
}

TEST (FluxDrift, FirstStepDrawsATargetAndMovesByCoefTimesIt)
{
    FluxDrift drift;
    drift.prepare (3000.0, 1);
    const auto x = xorshift32 (0x9E3779B1u);
    const float expectedTarget = whiteFromBits (x);
    const float value = drift.step();
    EXPECT_FLOAT_EQ (drift.target, expectedTarget);
    EXPECT_FLOAT_EQ (value, drift.coef * expectedTarget);
    // The first step draws twice: the first number gives the target, the second advances the state
    // again.
    EXPECT_EQ (drift.rngState, xorshift32 (x));
}

TEST (FluxDrift, HoldsLastBetweenPointSevenAndTwoPointFiveSeconds)
{
    FluxDrift drift;
    drift.prepare (3000.0, 3);
    int ticksSinceChange = 0, holds = 0;
    float lastTarget = drift.target;
    drift.step();
    lastTarget = drift.target;
    for (int tick = 0; tick < 3000 * 600; ++tick)
    {
        drift.step();
        ++ticksSinceChange;
        if (! exactlyEqual (drift.target, lastTarget))
        {
            // At 3000 ticks a second, 0.7 s is 2100 ticks and 2.5 s is 7500. Holds are recognised
            // by a changed target.
            ASSERT_GE (ticksSinceChange, 2100);
            ASSERT_LE (ticksSinceChange, 7500);
            ticksSinceChange = 0;
            lastTarget = drift.target;
            ++holds;
        }
        ASSERT_GE (drift.current, -1.0f);
        ASSERT_LE (drift.current, 1.0f);
    }
    EXPECT_GT (holds, 200);
}
