/*
 * Checks the stage after the modules: tone tilt, low and high cut, width, mix and output gain.
 * Some tests measure the level of a sine through a freshly prepared engine; others read the filter
 * and fade fields directly after process. The EQ tests start from eqOnly, so the modules stay out
 * of the result.
 */
#include "tests/engine/EngineTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Level in dB of a steady sine after the engine, measured on the second half.
double measuredGainDb (ParamSnapshot params, double frequency, double sampleRate = 48000.0)
{
    EffectEngine engine;
    prepareEngine (engine, params, sampleRate);
    const int n = static_cast<int> (sampleRate);
    auto left = sine (n, frequency, sampleRate);
    // Identical channels have no side signal, so the width setting cannot affect the measured
    // level.
    auto right = left;
    runEngine (engine, left, right);
    double in = 0.0, out = 0.0;
    const auto reference = sine (n, frequency, sampleRate);
    // Only the second half second is summed, which leaves the filters' start-up out of the result.
    // Both sums cover the same samples, so their ratio is a power ratio and takes 10 rather than
    // 20 times the logarithm.
    for (int i = n / 2; i < n; ++i)
    {
        in += reference[static_cast<size_t> (i)] * reference[static_cast<size_t> (i)];
        out += left[static_cast<size_t> (i)] * left[static_cast<size_t> (i)];
    }
    return 10.0 * std::log10 (out / in);
}

ParamSnapshot eqOnly()
{
    auto p = framingOnlySnapshot();
    p.eqOn = true;
    return p;
}
} // namespace

TEST (MasterStage, DefaultEqReturnsItsInput)
{
    EffectEngine engine;
    prepareEngine (engine, eqOnly());
    auto left = sine (9600, 1000.0, 48000.0);
    auto right = sine (9600, 3000.0, 48000.0);
    const auto inL = left, inR = right;
    runEngine (engine, left, right);
    // Shows that the stage really ran with a flat setting; a skipped stage would return its input
    // as well.
    EXPECT_TRUE (engine.eqWasActive);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_NEAR (left[i], inL[i], 1e-5f) << i;
        ASSERT_NEAR (right[i], inR[i], 1e-5f) << i;
    }
}

TEST (MasterStage, ToneTiltsBySixDecibelsAtFullScale)
{
    struct Case
    {
        float tone;
        double frequency, expectedDb;
    };
    // Full scale is 6 dB, so a tone of 50 gives +3 dB at the top and -3 dB at the bottom, and a
    // negative tone swaps the signs.
    for (const auto& c : { Case{ 50.0f, 15000.0, 3.0 }, Case{ 50.0f, 40.0, -3.0 }, Case{ -100.0f, 15000.0, -6.0 },
                           Case{ -100.0f, 40.0, 6.0 }, Case{ 0.0f, 1000.0, 0.0 } })
    {
        auto params = eqOnly();
        params.eqTone = c.tone;
        EXPECT_NEAR (measuredGainDb (params, c.frequency), c.expectedDb, 0.35) << c.tone << " @ " << c.frequency;
    }
}

TEST (MasterStage, CutFiltersEngageOnlyPastTheirEndStops)
{
    struct Case
    {
        float low, high;
        float lowMix, highMix;
    };
    // At exactly 25 Hz and 19 kHz the cuts are out. One hertz further in they are fully in on the
    // first sample, because prepare is followed by no fade.
    for (const auto& c : { Case{ 25.0f, 19000.0f, 0.0f, 0.0f }, Case{ 26.0f, 18999.0f, 1.0f, 1.0f } })
    {
        auto params = eqOnly();
        params.eqLow = c.low;
        params.eqHigh = c.high;
        EffectEngine engine;
        prepareEngine (engine, params);
        float l[1] = {}, r[1] = {};
        engine.process (l, r, 1);
        EXPECT_EQ (engine.lowCutMix, c.lowMix) << c.low;
        EXPECT_EQ (engine.highCutMix, c.highMix) << c.high;
    }
}

TEST (MasterStage, LowCutFadesInWhileItsCornerGlides)
{
    EffectEngine engine;
    prepareEngine (engine, eqOnly());
    std::vector<float> l (64, 0.0f), r (64, 0.0f);
    runEngine (engine, l, r);

    engine.params.eqLow = 200.0f;
    // 1440 samples are 90 ticks, one time constant, so the mix should have covered about 63 % of
    // its way.
    std::vector<float> quiet (48 * 30, 0.0f), quietR (48 * 30, 0.0f); // 30 ms
    runEngine (engine, quiet, quietR);
    EXPECT_NEAR (engine.lowCutMix, 1.0f - std::exp (-1.0f), 0.02f) << "one 30 ms time constant";
    // The corner glides as the logarithm of its frequency, so exp turns it back into hertz. It has
    // to be on its way but not yet at 200 Hz.
    EXPECT_GT (std::exp (engine.lowCut.currentLogFreq), 100.0f);
    EXPECT_LT (std::exp (engine.lowCut.currentLogFreq), 200.0f);

    // With the cut fully in, 30 Hz is well down and 2 kHz untouched.
    auto params = eqOnly();
    params.eqLow = 200.0f;
    EXPECT_LT (measuredGainDb (params, 30.0), -25.0);
    EXPECT_NEAR (measuredGainDb (params, 2000.0), 0.0, 0.1);
}

TEST (MasterStage, HighCutAboveNyquistIsHeldBelowIt)
{
    auto params = eqOnly();
    params.eqHigh = 18000.0f;
    // At 32 kHz Nyquist is 16 kHz, below the requested 18 kHz corner.
    const double gain = measuredGainDb (params, 1000.0, 32000.0);
    EXPECT_TRUE (std::isfinite (gain));
    EXPECT_NEAR (gain, 0.0, 0.1);
    EffectEngine engine;
    prepareEngine (engine, params, 32000.0);
    float l[1] = {}, r[1] = {};
    engine.process (l, r, 1);
    EXPECT_TRUE (std::isfinite (engine.highCut.b0));
}

TEST (MasterStage, EqSwitchedOffStopsTheStageAfterItsFade)
{
    EffectEngine engine;
    prepareEngine (engine, eqOnly());
    std::vector<float> l (640, 0.1f), r (640, 0.1f);
    runEngine (engine, l, r);
    engine.params.eqOn = false;
    // One second is far longer than the fade, so the stage has stopped before its state is read.
    std::vector<float> l2 (48000, 0.1f), r2 (48000, 0.1f);
    runEngine (engine, l2, r2);
    EXPECT_LE (engine.eqMix, EffectEngine::activeThreshold);
    EXPECT_FALSE (engine.eqWasActive);
    const double stateBefore = engine.lowShelf.s1[0];
    runEngine (engine, l2, r2);
    EXPECT_EQ (engine.lowShelf.s1[0], stateBefore) << "filters stand still while the stage is skipped";
}

TEST (MasterStage, WidthAndMix)
{
    struct Case
    {
        float width, mix, inGain, outGain;
    };
    // The second case has no wet signal, so its width of 200 must not be heard, while its gains,
    // together -6 dB, still apply to the dry signal.
    for (const auto& c :
         { Case{ 0.0f, 100.0f, 0.0f, 0.0f }, Case{ 200.0f, 0.0f, 6.0f, -12.0f }, Case{ 200.0f, 100.0f, 0.0f, 0.0f } })
    {
        auto params = framingOnlySnapshot();
        params.width = c.width;
        params.mix = c.mix;
        params.inGain = c.inGain;
        params.outGain = c.outGain;
        EffectEngine engine;
        prepareEngine (engine, params);
        auto left = sine (256, 500.0, 48000.0);
        auto right = sine (256, 700.0, 48000.0, 0.3f);
        const auto inL = left, inR = right;
        runEngine (engine, left, right);
        const float g = std::pow (10.0f, (c.inGain + c.outGain) / 20.0f);
        for (size_t i = 0; i < left.size(); ++i)
        {
            const float mid = 0.5f * (inL[i] + inR[i]);
            // Width scales only the side. At 200 %, inputs of 0.4 and 0.2 have a mid of 0.3 and a
            // side of 0.1 that doubles to 0.2, giving 0.5 and 0.1.
            const float side = 0.5f * (inL[i] - inR[i]) * c.width / 100.0f;
            const float wetL = mid + side, wetR = mid - side;
            const float m = c.mix / 100.0f;
            ASSERT_NEAR (left[i], g * (m * wetL + (1 - m) * inL[i]), 1e-5f) << i;
            ASSERT_NEAR (right[i], g * (m * wetR + (1 - m) * inR[i]), 1e-5f) << i;
        }
    }
}
