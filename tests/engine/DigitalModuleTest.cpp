/*
 * Checks the digital module's rate and bit reduction by feeding it single stereo samples and
 * reading its fields directly. preparedDigital() supplies a module with its controls set, and a
 * change in held[0] between two process() calls marks a capture, which gives both capture counts
 * and gaps. held[0] keeps the captured value before quantising, so the tests can apply quantise()
 * to it themselves. The last test passes whole parameter snapshots to a shared helper instead.
 */
#include "engine/ExactlyEqual.h"
#include "tests/engine/ModuleTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// prepare() comes first because the capture step set by the controls depends on the sample rate.
// Amount is a fraction from 0 to 1, while balance and smoothing are percentages. The default focus
// of 20 Hz lies in the range where the whole signal is crushed.
DigitalModule preparedDigital (float amount, float balancePercent, float focusHz = 20.0f, float smoothPercent = 0.0f,
                               double sampleRate = 48000.0)
{
    DigitalModule module;
    module.prepare (sampleRate);
    module.updateControl (amount, balancePercent, focusHz, smoothPercent);
    return module;
}

// Counts hold instants on the left channel over a signal that changes every sample.
int countCaptures (DigitalModule& module, int samples, float amount)
{
    int captures = 0;
    for (int i = 0; i < samples; ++i)
    {
        // The ramp runs from 0.001 to 0.997 and repeats after 997 samples, so two captures a few
        // dozen samples apart hold different values. Equal values would hide a capture from the
        // comparison below.
        float left = 0.001f * static_cast<float> (i % 997 + 1), right = left;
        const float heldBefore = module.held[0];
        module.process (left, right, amount, 1.0f);
        captures += exactlyEqual (module.held[0], heldBefore) ? 0 : 1;
    }
    return captures;
}
} // namespace

TEST (DigitalModule, QuantiserRoundsHalvesUpAndDoesNotClip)
{
    struct Case
    {
        float in, expected;
    };
    // With 8 levels per unit, 0.0625 becomes 0.5 and rounds up to 1, giving 0.125, while -0.0625
    // becomes -0.5 and rounds up to 0. 1.3 becomes 10.4, then 10, giving 1.25: values beyond 1 are
    // kept.
    for (const auto& c : { Case{ 0.0625f, 0.125f }, Case{ -0.0625f, 0.0f }, Case{ 1.3f, 1.25f }, Case{ -1.3f, -1.25f },
                           Case{ 0.2f, 0.25f }, Case{ -0.99f, -1.0f } })
    {
        SCOPED_TRACE (c.in);
        auto module = preparedDigital (1.0f, 50.0f);
        ASSERT_EQ (module.levels, 8.0f);
        // Smoothing out of the way, so the output is the quantised first capture.
        module.smootherCoef = 1.0f;
        float left = c.in, right = c.in;
        module.process (left, right, 1.0f, 1.0f);
        EXPECT_EQ (left, c.expected);
        EXPECT_EQ (right, c.expected);
    }
}

TEST (DigitalModule, BalanceChoosesBetweenRateAndBitReduction)
{
    struct Case
    {
        float balancePercent;
        float rateExponent; // of 2200 / sampleRate
        float levels;
    };
    // From 0 to 50 % the rate reduction stays full while the levels fall from 2^15 through 2^9 to
    // 2^3. From 50 to 100 % the levels stay at 8 and the step rises to 1, a capture on every
    // sample. At 75 % the step is sqrt (2200 / 48000), about 0.214.
    for (const auto& c : { Case{ 0.0f, 1.0f, 32768.0f }, Case{ 25.0f, 1.0f, 512.0f }, Case{ 50.0f, 1.0f, 8.0f },
                           Case{ 75.0f, 0.5f, 8.0f }, Case{ 100.0f, 0.0f, 8.0f } })
    {
        SCOPED_TRACE (c.balancePercent);
        const auto module = preparedDigital (1.0f, c.balancePercent);
        EXPECT_NEAR (module.phaseStep, std::pow (2200.0f / 48000.0f, c.rateExponent), 1e-6f);
        EXPECT_FLOAT_EQ (module.levels, c.levels);
        EXPECT_FLOAT_EQ (module.invLevels, 1.0f / c.levels);
    }
}

TEST (DigitalModule, FullAmountCapturesEveryTwentyTwoSamplesOrSoOnEighths)
{
    auto module = preparedDigital (1.0f, 50.0f);
    int lastCapture = 0, shortestGap = 1000, longestGap = 0, captures = 0;
    for (int i = 0; i < 48000; ++i)
    {
        // The slow sine is almost flat at its peaks; the small ripple helps neighbouring captures
        // differ there, so that they are noticed.
        float left = 0.9f * std::sin (0.001f * static_cast<float> (i)) + 1e-6f * static_cast<float> (i % 7);
        float right = left;
        const float heldBefore = module.held[0];
        module.process (left, right, 1.0f, 1.0f);
        if (! exactlyEqual (module.held[0], heldBefore))
        {
            // The first capture has no predecessor, so its distance from sample 0 is not a gap.
            if (captures > 0)
            {
                shortestGap = std::min (shortestGap, i - lastCapture);
                longestGap = std::max (longestGap, i - lastCapture);
            }
            lastCapture = i;
            ++captures;
        }
        const float q = module.quantise (module.held[0]);
        ASSERT_EQ (q * 8.0f, std::round (q * 8.0f)) << i;
    }
    EXPECT_NEAR (captures, 2200, 1);
    // 48000 / 2200 is about 21.8 samples, so whole-sample gaps can only be 21 or 22.
    EXPECT_EQ (shortestGap, 21);
    EXPECT_EQ (longestGap, 22);
}

TEST (DigitalModule, NewSampleRateAgainTargetsTwentyTwoHundredCapturesPerSecond)
{
    for (double rate : { 32000.0, 44100.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        auto module = preparedDigital (1.0f, 50.0f, 20.0f, 30.0f);
        countCaptures (module, 4800, 1.0f);

        // The module has already run at 48 kHz, and only the rate changes. If the old step
        // survived because the settings look unchanged, 96 kHz would give about 4400 captures in a
        // second instead of 2200.
        module.prepare (rate);
        module.updateControl (1.0f, 50.0f, 20.0f, 30.0f); // same settings as before
        EXPECT_NEAR (countCaptures (module, static_cast<int> (rate), 1.0f), 2200, 1);
    }
}

TEST (DigitalModule, FocusAtTwentyFiveHertzOrBelowCrushesEverythingAboveKeepsTheLowBandClean)
{
    expectFocusSplitKeepsTheLowBandClean (
        [] (const FocusSplitCase& c, std::vector<float> signal)
        {
            auto module = preparedDigital (1.0f, 50.0f, c.focusHz);
            // process() overwrites x in place, so the lambda's own copy of the signal turns into
            // the left output.
            for (float& x : signal)
            {
                float right = x;
                module.process (x, right, 1.0f, 1.0f);
            }
            return signal;
        },
        0.05f);
}

TEST (DigitalModule, InactiveAmountOrZeroMixPassesThroughWithStatesFrozen)
{
    struct Case
    {
        float amount, mix;
    };
    const auto signal = sine (480, 3000.0, 48000.0, 0.7f);
    // 0.0005 is above zero yet must still count as off. The controls stay at full amount, so the
    // bypass has to come from the values given to process().
    for (const auto& c : { Case{ 0.0005f, 1.0f }, Case{ 0.0f, 1.0f }, Case{ 1.0f, 0.0f } })
    {
        SCOPED_TRACE (::testing::Message() << c.amount << " / " << c.mix);
        auto module = preparedDigital (1.0f, 50.0f, 500.0f, 50.0f);
        for (size_t i = 0; i < 101; ++i) // leave every state non-zero, mid-hold
        {
            float left = signal[i], right = signal[i];
            module.process (left, right, 1.0f, 1.0f);
        }
        const auto before = module;

        for (float x : signal)
        {
            // Opposite signs would reveal swapped or summed channels, which equal inputs would
            // hide.
            float left = x, right = -x;
            module.process (left, right, c.amount, c.mix);
            ASSERT_EQ (left, x);
            ASSERT_EQ (right, -x);
        }
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (module.phase[ch], before.phase[ch]);
            EXPECT_EQ (module.held[ch], before.held[ch]);
            EXPECT_EQ (module.smootherState[ch], before.smootherState[ch]);
            EXPECT_EQ (module.focus.s1[ch], before.focus.s1[ch]);
            EXPECT_EQ (module.focus.s2[ch], before.focus.s2[ch]);
        }
    }
}

TEST (DigitalModule, RepeatsExactlyWithoutAllocating)
{
    // The three balances cover rate reduction with 32768 levels, both reductions at full strength,
    // and 8 levels with no rate reduction.
    for (float balance : { 0.0f, 50.0f, 100.0f })
    {
        SCOPED_TRACE (balance);
        auto params = framingOnlySnapshot();
        params.digOn = true;
        params.digAmt = 90.0f;
        params.digBalance = balance;
        params.digFocus = 250.0f;
        params.digSmooth = 40.0f;
        params.digMix = 80.0f;
        params.digFlux = 100.0f;
        expectRepeatableWithoutAllocation (params);
    }
}
