/*
 * Tests the engine as a whole: gain framing, the 16-sample control grid, smoothing, effective
 * amounts, drift and the layout of delay memory. Most tests start from a snapshot with all modules
 * off, switch on what they need, and hand it to prepareEngine, which stores the parameters before
 * calling prepare. Prepare makes the engine start at its targets, while a later write to
 * engine.params is picked up at the next control tick and glides in. Tests therefore prepare again
 * for a jump and write to params directly for a fade.
 */
#include "engine/ExactlyEqual.h"
#include "engine/Xorshift.h"
#include "tests/engine/EngineTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

TEST (EffectEngine, FirstSampleAfterPrepareUsesTargetsWithoutFadeIn)
{
    auto params = framingOnlySnapshot();
    params.inGain = 6.0f;
    params.outGain = -3.0f;
    EffectEngine engine;
    prepareEngine (engine, params);

    // One sample is enough: a gain that faded in from 1 would still leave about 0.5 here. The
    // channels differ in size and sign, so a swap would show as well.
    float left[1] = { 0.5f }, right[1] = { -0.25f };
    engine.process (left, right, 1);

    // The gains add in decibels: 6 - 3 = 3 dB, a factor of about 1.413, so 0.5 becomes about
    // 0.706.
    const float gain = std::pow (10.0f, 3.0f / 20.0f);
    EXPECT_NEAR (left[0], 0.5f * gain, 1e-6f);
    EXPECT_NEAR (right[0], -0.25f * gain, 1e-6f);
}

TEST (EffectEngine, EveryModuleOffPassesTheInputThrough)
{
    EffectEngine engine;
    prepareEngine (engine, framingOnlySnapshot());
    auto left = sine (4096, 440.0, 48000.0);
    auto right = sine (4096, 660.0, 48000.0);
    // The engine writes over its buffers, so the inputs are copied first.
    const auto inL = left, inR = right;
    // 37 is no multiple of 16, so control ticks fall at changing places within the calls.
    runEngine (engine, left, right, 37);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_NEAR (left[i], inL[i], 1e-6f) << i;
        ASSERT_NEAR (right[i], inR[i], 1e-6f) << i;
    }
}

TEST (EffectEngine, ControlTickGridRunsOnAcrossCalls)
{
    EffectEngine engine;
    prepareEngine (engine, framingOnlySnapshot());
    std::vector<float> left (44, 0.5f), right (44, 0.5f);
    runEngine (engine, left, right, 44); // ticks at 0, 16, 32

    // The next tick falls on sample 48, the fifth sample of the next call:
    // only from there does a new input gain start to glide in.
    engine.params.inGain = 6.0f;
    float l[20], r[20];
    std::fill (l, l + 20, 0.5f);
    std::fill (r, r + 20, 0.5f);
    // This call starts at sample 44, so l[4] is sample 48. The samples from there to l[19] fill
    // exactly one tick, which is why they must share one gain.
    engine.process (l, r, 20);
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ (l[i], 0.5f) << i;
    EXPECT_GT (l[4], 0.5f);
    for (int i = 5; i < 20; ++i)
        EXPECT_FLOAT_EQ (l[i], l[4]) << "one gain value per 16-sample tick";
}

TEST (EffectEngine, InputGainGlidesAsAThirtyMillisecondOnePolePerTick)
{
    EffectEngine engine;
    prepareEngine (engine, framingOnlySnapshot());
    std::vector<float> left (16, 1.0f), right (16, 1.0f);
    // Consumes exactly one tick at unity gain, so each later block of 16 begins on a tick.
    runEngine (engine, left, right);

    engine.params.inGain = 6.0f;
    // 48000 / 16 gives 3000 ticks per second, so 30 ms is 90 ticks and the coefficient is about
    // 0.011. The target is about 1.995, which puts the first step at about 1.011.
    const double coef = 1.0 - std::exp (-1.0 / (3000.0 * 0.03));
    const double target = std::pow (10.0, 6.0 / 20.0);
    double expected = 1.0;
    for (int tick = 0; tick < 200; ++tick)
    {
        expected += (target - expected) * coef;
        std::vector<float> l (16, 1.0f), r (16, 1.0f);
        runEngine (engine, l, r);
        // The gain is constant within a tick, so the first sample stands for the whole block.
        // ASSERT stops at the first wrong tick, since later ones would repeat the error.
        ASSERT_NEAR (l[0], expected, 1e-5) << tick;
    }
}

TEST (EffectEngine, SwitchChangeFadesTheEffectiveAmountOverTensOfMilliseconds)
{
    auto params = framingOnlySnapshot();
    params.disOn = true;
    params.disAmt = 50.0f;
    EffectEngine engine;
    prepareEngine (engine, params);
    std::vector<float> left (64, 0.0f), right (64, 0.0f);
    runEngine (engine, left, right);
    EXPECT_FLOAT_EQ (engine.amountOf (ModuleId::distort), 0.5f);

    // Written without a new prepare, which would jump straight to the target and leave no fade to
    // time.
    engine.params.disOn = false;
    int ticks = 0;
    // The cap ends the loop if the amount never falls. 10000 ticks are about 3.3 s, so the upper
    // bound below then fails.
    while (engine.amountOf (ModuleId::distort) > EffectEngine::activeThreshold && ticks < 10000)
    {
        std::vector<float> l (16, 0.0f), r (16, 0.0f);
        runEngine (engine, l, r);
        ++ticks;
    }
    // The accepted range of 0.1 to 0.5 s corresponds to 300 to 1500 ticks.
    const double seconds = ticks * 16 / 48000.0;
    EXPECT_GT (seconds, 0.1);
    EXPECT_LT (seconds, 0.5);
}

TEST (EffectEngine, EffectiveAmountFollowsMagnitudeAndAmount)
{
    struct Case
    {
        float magnitude, amount;
        bool on;
        float expected;
    };
    // Magnitude and amount multiply as fractions, so 50 % of 30 % is 0.15. A module that is off
    // counts as zero whatever its amount.
    for (const auto& c : { Case{ 100.0f, 30.0f, true, 0.3f }, Case{ 50.0f, 30.0f, true, 0.15f },
                           Case{ 0.0f, 100.0f, true, 0.0f }, Case{ 100.0f, 100.0f, false, 0.0f } })
    {
        auto params = framingOnlySnapshot();
        params.magnitude = c.magnitude;
        params.wobAmt = c.amount;
        params.wobOn = c.on;
        EffectEngine engine;
        prepareEngine (engine, params);
        float l[1] = {}, r[1] = {};
        // The first sample triggers a control tick, and after prepare the amount is already at its
        // target, so it can be read at once.
        engine.process (l, r, 1);
        EXPECT_NEAR (engine.amountOf (ModuleId::wobble), c.expected, 1e-6f);
    }
}

// The frame turns its percent controls into factors by dividing by 100.
// Scaling by 0.01f instead is off by one unit in the last place for values
// such as 20, 30, 40, 60 and 80 %, which the exact comparisons here catch.
TEST (EffectEngine, PercentControlsBecomeFactorsByDividingByHundred)
{
    for (const float value : { 20.0f, 30.0f, 40.0f, 60.0f, 80.0f, 100.0f })
    {
        auto params = framingOnlySnapshot();
        params.digOn = true;
        params.digAmt = value;
        // Without flux the drift leaves the amount alone, which the exact comparison depends on.
        params.digFlux = 0.0f;
        params.mix = value;
        params.width = value;
        EffectEngine engine;
        prepareEngine (engine, params);
        float l[1] = {}, r[1] = {};
        engine.process (l, r, 1);
        EXPECT_EQ (engine.amountOf (ModuleId::digital), value / 100.0f) << value;
        EXPECT_EQ (engine.mixAmt, value / 100.0f) << value;
        EXPECT_EQ (engine.widthAmt, value / 100.0f) << value;

        // With the amount at 100 % its factor is exactly 1, so the product shows the rounding of
        // the magnitude alone.
        params.digAmt = 100.0f;
        params.magnitude = value;
        // Preparing again makes the new values apply at once instead of gliding from the old ones.
        prepareEngine (engine, params);
        engine.process (l, r, 1);
        EXPECT_EQ (engine.amountOf (ModuleId::digital), value / 100.0f) << "magnitude " << value;
    }
}

// The last bit of the amount decides which samples DIGITAL's sample-and-hold
// captures: at 80 % on loud noise, a DIGITAL driven at 0.79999995 instead of
// 0.8 holds a different sample in some windows, and the output jumps there.
TEST (EffectEngine, DigitalAtEightyPercentCapturesTheSamplesOfAnAmountOfExactlyZeroPointEight)
{
    auto params = framingOnlySnapshot();
    params.digOn = true;
    params.digAmt = 80.0f;
    params.digFlux = 0.0f;
    EffectEngine engine;
    prepareEngine (engine, params);

    // Runs beside the engine with the amount given directly as 0.8f, so any difference must come
    // from the amount or the timing the engine supplies.
    DigitalModule reference;
    reference.prepare (48000.0);

    // A fixed seed gives the same noise on each run.
    std::uint32_t noiseState = 12345;
    int mismatches = 0;
    for (int i = 0; i < 4 * 48000; ++i)
    {
        const float x = whiteFromBits (stepRandom (noiseState));
        float l = x, r = -x;
        engine.process (&l, &r, 1);

        // The engine ticks on sample 0 and every 16 samples after that. The reference must update
        // on the same samples, before processing, or the two would drift apart for reasons
        // unrelated to the amount.
        if (i % 16 == 0)
            reference.updateControl (0.8f, params.digBalance, params.digFocus, params.digSmooth);
        float refL = x, refR = -x;
        reference.process (refL, refR, 0.8f, 1.0f);
        // Compares the captured sample instead of the output, so the count shows directly how
        // often the two held different values.
        if (! exactlyEqual (engine.digital.held[0], reference.held[0]))
            ++mismatches;
    }
    EXPECT_EQ (mismatches, 0);
}

TEST (EffectEngine, PrepareRestartsEverythingSoRunsRepeatExactly)
{
    auto params = ParamSnapshot{};
    // Full flux on all of these brings the random drift into the run, so its generators have to
    // restart as well.
    params.noiseFlux = params.wobFlux = params.disFlux = params.digFlux = params.spaceFlux = params.magFlux = 100.0f;
    EffectEngine engine;
    // Both runs share one engine, so state that survives prepare would make the second result
    // differ.
    auto runOnce = [&]
    {
        prepareEngine (engine, params, 44100.0);
        auto left = sine (20000, 220.0, 44100.0);
        auto right = sine (20000, 330.0, 44100.0);
        runEngine (engine, left, right, 53);
        return std::make_pair (left, right);
    };
    const auto first = runOnce();
    const auto second = runOnce();
    EXPECT_EQ (first, second);
}

// The delay lines of a prepared engine lie in one block, one after the other
// in the order a block walks them, each on a cache line of its own; the
// modules keep no memory of their own beside it.
TEST (EffectEngine, DelayLinesLieInOneBlockInTheOrderABlockWalksThem)
{
    EffectEngine engine;
    // One engine is prepared for each rate in turn, so the layout must also hold when the block is
    // set up again for longer lines.
    for (const double rate : { 44100.0, 48000.0, 96000.0 })
    {
        SCOPED_TRACE (rate);
        engine.prepare (rate);
        struct Line
        {
            const float* start;
            int length;
        };
        // Collected in processing order, so the address checks below also check that order.
        std::vector<Line> walk;
        for (const auto& line : engine.wobble.line)
            walk.push_back ({ line.samples, line.length() });
        for (const auto& line : engine.space.preLine)
            walk.push_back ({ line.samples, line.length() });
        const auto& tank = engine.space.tank;
        // The mask is one less than the line's length, hence the added 1.
        walk.push_back ({ tank.erLine.samples, tank.erLine.mask + 1 });
        for (const auto& chain : tank.diffuser)
            for (const auto& allpass : chain)
                walk.push_back ({ allpass.buffer, allpass.length });
        for (const auto& line : tank.line)
            walk.push_back ({ line.samples, line.mask + 1 });

        const float* const first = walk.front().start;
        for (size_t i = 0; i < walk.size(); ++i)
        {
            EXPECT_EQ (reinterpret_cast<std::uintptr_t> (walk[i].start) % 64, 0u) << i;
            if (i > 0)
            {
                // Greater or equal leaves room for padding up to the next 64-byte boundary but
                // forbids overlap and a wrong order.
                EXPECT_GE (walk[i].start, walk[i - 1].start + walk[i - 1].length) << i;
            }
        }
        const auto& last = walk.back();
        // The distance from the first line's start to the last line's end has to fit the shared
        // block.
        EXPECT_LE (static_cast<size_t> (last.start + last.length - first) * sizeof (float), engine.delayMemory.bytes());
        EXPECT_EQ (engine.wobble.ownMemory.bytes() + engine.space.ownMemory.bytes() + tank.ownMemory.bytes(), 0u);
    }
    // At 48 kHz the lines need well under half a megabyte.
    engine.prepare (48000.0);
    // 400 * 1024 bytes hold 102400 floats.
    EXPECT_LT (engine.delayMemory.bytes(), 400u * 1024u);
}

TEST (EffectEngine, FluxMovesTheEffectiveAmountWithinSixtyFivePercent)
{
    auto params = framingOnlySnapshot();
    params.magOn = true;
    params.magAmt = 40.0f;
    params.magFlux = 100.0f;
    EffectEngine engine;
    prepareEngine (engine, params);
    float lowest = 1.0f, highest = 0.0f;
    // 48000 * 20 / 64 is 15000 calls, 20 s of audio. The amount is read once per call, so every
    // fourth tick.
    for (int call = 0; call < 48000 * 20 / 64; ++call)
    {
        float l[64] = {}, r[64] = {};
        engine.process (l, r, 64);
        lowest = std::min (lowest, engine.amountOf (ModuleId::magnetic));
        highest = std::max (highest, engine.amountOf (ModuleId::magnetic));
    }
    // Drift scales the amount by 0.35 to 1.65, so 0.4 may move between 0.14 and 0.66. The checks
    // further down demand real movement, as a constant 0.4 would pass these two.
    EXPECT_GE (lowest, 0.4f * 0.35f - 1e-4f);
    EXPECT_LE (highest, 0.4f * 1.65f + 1e-4f);
    EXPECT_LT (lowest, 0.35f) << "the drift should wander visibly over 20 s";
    EXPECT_GT (highest, 0.45f);
}

TEST (EffectEngine, WobbleRatesFollowTheDriftWithinTheirLimits)
{
    // The wobble module itself stays off here; its rates are still computed from the drift.
    auto params = framingOnlySnapshot();
    params.wowRate = 3.0f;
    params.flutRate = 20.0f;
    params.wobFlux = 100.0f;
    EffectEngine engine;
    prepareEngine (engine, params);
    for (int call = 0; call < 48000 * 30 / 64; ++call)
    {
        float l[64] = {}, r[64] = {};
        engine.process (l, r, 64);
        const float d = engine.driftValueOf (ModuleId::wobble);
        // For a drift between -1 and 1 the wow rate runs from 1.5 to 4.5 Hz and the flutter rate
        // from 13 to 27 Hz, inside both clamps. The tighter wow checks below therefore also fail
        // if the drift leaves that range.
        ASSERT_NEAR (engine.wowHz, std::clamp ((1.0f + 0.5f * d) * 3.0f, 0.05f, 6.0f), 1e-5f);
        ASSERT_NEAR (engine.flutHz, std::clamp ((1.0f + 0.35f * d) * 20.0f, 1.0f, 30.0f), 1e-5f);
        ASSERT_GE (engine.wowHz, 1.5f - 1e-4f);
        ASSERT_LE (engine.wowHz, 4.5f + 1e-4f);
    }
}
