#include "engine/MagneticModule.h"
#include "engine/ExactlyEqual.h"
#include "engine/MathConstants.h"
#include "tests/engine/ModuleTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct MagneticSettings
{
    float amount = 1.0f;
    float balance = 0.5f;
    float rateHz = 6.0f;
    float dropouts = 0.0f;
    float stereo = 0.0f;
};

void processSample (MagneticModule& magnetic, float& left, float& right, const MagneticSettings& s)
{
    magnetic.process (left, right, s.amount, s.balance, s.rateHz, s.dropouts, s.stereo);
}

double toDb (double gain)
{
    return 20.0 * std::log10 (gain);
}
} // namespace

// With a steady input of 1 the output is the module's gain. Within one
// shaking cycle the gain dips by the shake depth; across many cycles the
// highest gain of each cycle follows the slow level wander.
TEST (MagneticModule, BalanceMixesHighLossWanderAndShaking)
{
    struct Case
    {
        float balance;
        float cutoffHz;
        bool shakes, wanders;
    };
    for (const auto& c :
         { Case{ 0.0f, 3200.0f, false, true }, Case{ 0.5f, 3200.0f, true, true }, Case{ 1.0f, 18000.0f, true, false } })
    {
        SCOPED_TRACE (c.balance);
        MagneticModule magnetic;
        magnetic.prepare (rate);
        MagneticSettings s;
        s.balance = c.balance;

        // Longer than the slowest shaking cycle (the wander slows it by up to 20 %).
        const int window = 6000;
        std::vector<double> dips, peaksDb;
        float low = 10.0f, high = 0.0f;
        for (int i = 0; i < static_cast<int> (30 * rate); ++i)
        {
            float l = 1.0f, r = 1.0f;
            processSample (magnetic, l, r, s);
            low = std::min (low, l);
            high = std::max (high, l);
            if ((i + 1) % window == 0)
            {
                if (i > window) // the low-passes have settled
                {
                    dips.push_back (1.0 - low / high);
                    peaksDb.push_back (toDb (high));
                }
                low = 10.0f;
                high = 0.0f;
            }
        }

        EXPECT_NEAR (magnetic.lastCutoff, c.cutoffHz, 0.5f);
        std::sort (dips.begin(), dips.end());
        const double typicalDip = dips[dips.size() / 2];
        if (c.shakes)
            EXPECT_NEAR (typicalDip, 0.38, 0.03);
        else
            EXPECT_LT (typicalDip, 0.04);

        const auto [quietest, loudest] = std::minmax_element (peaksDb.begin(), peaksDb.end());
        if (c.wanders)
        {
            EXPECT_GT (*loudest - *quietest, 1.5);
            EXPECT_LT (*loudest, 2.7);
            EXPECT_GT (*quietest, -2.7);
        }
        else
            EXPECT_LT (*loudest - *quietest, 0.01);
    }
}

// At no wear the 28.8 kHz second corner is held at 0.45 × sampleRate.
TEST (MagneticModule, SecondCornerIsLimitedBelowNyquist)
{
    MagneticModule magnetic;
    magnetic.prepare (rate);
    MagneticSettings s;
    s.balance = 1.0f;
    float l = 0.0f, r = 0.0f;
    processSample (magnetic, l, r, s);
    EXPECT_FLOAT_EQ (magnetic.lp2Coef, static_cast<float> (1.0 - std::exp (-twoPi * 0.45)));
    EXPECT_FLOAT_EQ (magnetic.lp1Coef, static_cast<float> (1.0 - std::exp (-twoPi * 18000.0 / rate)));
}

// Counts dropout starts over a long render (both channels pooled), per second
// of time in which a dropout could start, and checks the depth of every one.
// The rate does not depend on the sample rate, so a low one keeps this quick.
TEST (MagneticModule, DropoutsStartAtTheSetRateAndDipByAtLeastFiveDecibels)
{
    struct Case
    {
        float amount, dropouts;
        double shallowestDb, deepestDb;
    };
    for (const auto& c :
         { Case{ 1.0f, 1.0f, 13.0, 25.0 }, Case{ 0.001f, 0.5f, 5.0, 5.02 }, Case{ 1.0f, 0.0f, 0.0, 0.0 } })
    {
        SCOPED_TRACE (c.dropouts);
        constexpr double lowRate = 8000.0;
        MagneticModule magnetic;
        magnetic.prepare (lowRate);
        MagneticSettings s;
        s.amount = c.amount;
        s.dropouts = c.dropouts;
        s.stereo = 1.0f;

        int starts[2] = {}, idleSamples[2] = {};
        float deepestGain[2] = { 1.0f, 1.0f };
        for (int i = 0; i < static_cast<int> (2000 * lowRate); ++i)
        {
            const int before[2] = { magnetic.dropCountdown[0], magnetic.dropCountdown[1] };
            float l = 0.5f, r = 0.5f;
            processSample (magnetic, l, r, s);
            for (int ch = 0; ch < 2; ++ch)
            {
                if (before[ch] == 0)
                {
                    ++idleSamples[ch];
                    if (magnetic.dropCountdown[ch] > 0)
                    {
                        ++starts[ch];
                        const double depthDb = -toDb (magnetic.dropTarget[ch]);
                        ASSERT_GE (depthDb, c.shallowestDb - 1e-3);
                        ASSERT_LE (depthDb, c.deepestDb + 1e-3);
                    }
                }
                else if (magnetic.dropCountdown[ch] == 0)
                {
                    // The dip has ended: even the shortest (30 ms, five fall time constants)
                    // comes within a dB of the depth asked for.
                    ASSERT_GE (-toDb (deepestGain[ch]), -toDb (magnetic.dropTarget[ch]) - 1.0);
                    ASSERT_GE (-toDb (deepestGain[ch]), 4.9);
                    deepestGain[ch] = 1.0f;
                }
                if (magnetic.dropCountdown[ch] > 0)
                    deepestGain[ch] = std::min (deepestGain[ch], magnetic.dropGain[ch]);
            }
        }
        const double perSecond = (starts[0] + starts[1]) / ((idleSamples[0] + idleSamples[1]) / lowRate);
        EXPECT_NEAR (perSecond, 1.6 * c.dropouts, 0.06 * 1.6 * c.dropouts + 1e-9);
    }
}

TEST (MagneticModule, StereoZeroGivesBothChannelsTheLeftGain)
{
    for (float stereo : { 0.0f, 1.0f })
    {
        MagneticModule magnetic;
        magnetic.prepare (rate);
        MagneticSettings s;
        s.dropouts = 1.0f;
        s.stereo = stereo;
        bool identical = true;
        for (int i = 0; i < static_cast<int> (10 * rate); ++i)
        {
            float l = 0.5f, r = 0.5f;
            processSample (magnetic, l, r, s);
            identical = identical && exactlyEqual (l, r);
        }
        // Each channel keeps its own random state either way.
        EXPECT_NE (magnetic.wander[0].current, magnetic.wander[1].current);
        EXPECT_EQ (identical, exactlyEqual (stereo, 0.0f)) << stereo;
    }
}

// Below the threshold the module passes the signal, reports a gain of 1, holds
// its counters and phases, and keeps its filters on the signal, so coming
// back starts from the signal level rather than from silence.
TEST (MagneticModule, BelowThresholdFiltersFollowTheInputAndTheGainTapIsOne)
{
    MagneticModule magnetic;
    magnetic.prepare (rate);
    MagneticSettings active;
    active.dropouts = 1.0f;
    for (int i = 0; i < 20000; ++i)
    {
        float l = 0.1f, r = 0.1f;
        processSample (magnetic, l, r, active);
    }
    const float phase = magnetic.phase[0];
    const auto rng = magnetic.rng[0];
    const int countdown = magnetic.wander[0].countdown;

    MagneticSettings idle = active;
    idle.amount = 0.0005f;
    const auto input = sine (4800, 200.0, rate, 0.8f);
    for (float x : input)
    {
        float l = x, r = -x;
        processSample (magnetic, l, r, idle);
        ASSERT_EQ (l, x);
        ASSERT_EQ (r, -x);
        ASSERT_EQ (magnetic.gainTap, 1.0f);
        ASSERT_EQ (magnetic.lp1State[0], x);
        ASSERT_EQ (magnetic.lp2State[1], -x);
    }
    EXPECT_EQ (magnetic.phase[0], phase);
    EXPECT_EQ (magnetic.rng[0], rng);
    EXPECT_EQ (magnetic.wander[0].countdown, countdown);

    float l = 0.8f, r = 0.8f;
    magnetic.lp1State[0] = magnetic.lp2State[0] = 0.8f;
    processSample (magnetic, l, r, active);
    EXPECT_NEAR (l, 0.8f * magnetic.gainTap, 1e-6f);
}

TEST (MagneticModule, OddSampleRatesStayFiniteAndBounded)
{
    for (double sampleRate : { 1234.5678, 8000.0, 384000.0 })
    {
        MagneticModule magnetic;
        magnetic.prepare (sampleRate);
        MagneticSettings s;
        s.dropouts = 1.0f;
        s.rateHz = 20.0f;
        s.stereo = 0.5f;
        const auto input = sine (static_cast<int> (4 * sampleRate), 0.1 * sampleRate, sampleRate);
        for (float x : input)
        {
            float l = x, r = x;
            processSample (magnetic, l, r, s);
            ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << sampleRate;
            ASSERT_LT (std::abs (l), 0.7f) << sampleRate;
        }
    }
}

TEST (MagneticModule, RepeatsExactlyWithoutAllocating)
{
    auto params = framingOnlySnapshot();
    params.magOn = true;
    params.magAmt = 60.0f;
    params.magDropouts = 100.0f;
    // The balance moved from all wear to all flutter, with every dropout.
    params.magBalance = 0.0f;
    auto flutter = params;
    flutter.magBalance = 100.0f;
    expectRepeatableWithoutAllocation (params, { 48000.0, 2.0, flutter });

    // Dropouts and stereo at 44.1 kHz, long enough for several dropouts.
    params.magBalance = 50.0f;
    params.magDropouts = 60.0f;
    params.magStereo = 50.0f;
    expectRepeatableWithoutAllocation (params, { 44100.0, 4.5, {} });
}
