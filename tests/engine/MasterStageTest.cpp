/*
 * Runs the whole EffectEngine on synthetic sines and constants and checks its last stage: tone,
 * the cut filters, width, mix, the two gains and LOW MONO. A test builds a snapshot with little
 * else switched on, prepares an engine with it, lets the engine overwrite the buffers, and
 * compares them with a kept copy or with a measured level. Settings given to prepareEngine apply
 * from the first frame, while settings written to engine.params afterwards are expected to glide.
 * Several tests also read the engine's own mixes and filter state, because the output alone would
 * not show whether a filter ran.
 */
#include "engine/MathConstants.h"
#include "tests/engine/EngineTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Level in dB of a steady sine after the engine, measured on the second half.
double measuredGainDb (ParamSnapshot params, double frequency, double sampleRate = 48000.0)
{
    // A new engine for each measurement, so no filter state carries over from the one before.
    EffectEngine engine;
    prepareEngine (engine, params, sampleRate);
    // One second of signal. At 48 kHz the sums below cover frames 24000 to 47999, which is 20
    // cycles of a 40 Hz tone.
    const int n = static_cast<int> (sampleRate);
    auto left = sine (n, frequency, sampleRate);
    // Identical channels have no side signal, so width and LOW MONO have nothing to change and the
    // left channel alone tells the gain.
    auto right = left;
    runEngine (engine, left, right);
    double in = 0.0, out = 0.0;
    // The engine has overwritten its input by now, so the input is made again for comparison.
    const auto reference = sine (n, frequency, sampleRate);
    for (int i = n / 2; i < n; ++i)
    {
        in += reference[static_cast<size_t> (i)] * reference[static_cast<size_t> (i)];
        out += left[static_cast<size_t> (i)] * left[static_cast<size_t> (i)];
    }
    // A ratio of energies, hence 10 and not 20: half the amplitude is a quarter of the energy,
    // about -6 dB.
    return 10.0 * std::log10 (out / in);
}

ParamSnapshot eqOnly()
{
    // The other EQ controls keep the values of the framing snapshot; a test moves just the ones it
    // is about.
    auto p = framingOnlySnapshot();
    p.eqOn = true;
    return p;
}
} // namespace

TEST (MasterStage, DefaultEqReturnsItsInput)
{
    // A different tone on each channel, so that a swap or a leak between the channels would show
    // as well.
    EffectEngine engine;
    prepareEngine (engine, eqOnly());
    auto left = sine (9600, 1000.0, 48000.0);
    auto right = sine (9600, 3000.0, 48000.0);
    const auto inL = left, inR = right;
    runEngine (engine, left, right);
    // Without this check a skipped stage would pass too, since it also returns its input.
    EXPECT_TRUE (engine.eqWasActive);
    for (size_t i = 0; i < left.size(); ++i)
    {
        ASSERT_NEAR (left[i], inL[i], 1e-5f) << i;
        ASSERT_NEAR (right[i], inR[i], 1e-5f) << i;
    }
}

TEST (MasterStage, ToneTiltsBySixDecibelsAtFullScale)
{
    // Tone works out at 0.06 dB per unit, with opposite signs at the two ends: 50 gives +3 dB at
    // 15 kHz and -3 dB at 40 Hz, -100 gives -6 dB and +6 dB.
    struct Case
    {
        float tone;
        double frequency, expectedDb;
    };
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
    // 25 Hz and 19 kHz are the end stops, where both cuts are out. One hertz inside them, at 26 Hz
    // and 18999 Hz, both are fully in; there is no partial setting between.
    struct Case
    {
        float low, high;
        float lowMix, highMix;
    };
    for (const auto& c : { Case{ 25.0f, 19000.0f, 0.0f, 0.0f }, Case{ 26.0f, 18999.0f, 1.0f, 1.0f } })
    {
        auto params = eqOnly();
        params.eqLow = c.low;
        params.eqHigh = c.high;
        EffectEngine engine;
        prepareEngine (engine, params);
        // A single frame is enough, and the comparison is exact: a freshly prepared engine has to
        // start at its target mix instead of fading towards it.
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
    // Lets the engine run with the cut out first, so that the change below is a move during
    // playback and not a starting value.
    std::vector<float> l (64, 0.0f), r (64, 0.0f);
    runEngine (engine, l, r);

    engine.params.eqLow = 200.0f;
    std::vector<float> quiet (48 * 30, 0.0f), quietR (48 * 30, 0.0f); // 30 ms
    runEngine (engine, quiet, quietR);
    // After one time constant a fade from 0 to 1 stands at 1 - 1/e, about 0.632, so anything from
    // 0.612 to 0.652 passes.
    EXPECT_NEAR (engine.lowCutMix, 1.0f - std::exp (-1.0f), 0.02f) << "one 30 ms time constant";
    // The corner is held as a natural logarithm, so exp gives it back in hertz. After 30 ms it
    // must be well on its way but not yet at 200 Hz.
    EXPECT_GT (std::exp (engine.lowCut.currentLogFreq), 100.0f);
    EXPECT_LT (std::exp (engine.lowCut.currentLogFreq), 200.0f);

    // With the cut fully in, 30 Hz is well down and 2 kHz untouched.
    auto params = eqOnly();
    // These measurements prepare the engine with 200 Hz already set, so they see the settled
    // filter and not the glide.
    params.eqLow = 200.0f;
    EXPECT_LT (measuredGainDb (params, 30.0), -25.0);
    EXPECT_NEAR (measuredGainDb (params, 2000.0), 0.0, 0.1);
}

TEST (MasterStage, HighCutAboveNyquistIsHeldBelowIt)
{
    auto params = eqOnly();
    // 18 kHz is inside the 19 kHz end stop, so the cut is engaged, yet it lies above the 16 kHz
    // Nyquist frequency of a 32 kHz engine.
    params.eqHigh = 18000.0f;
    const double gain = measuredGainDb (params, 1000.0, 32000.0);
    EXPECT_TRUE (std::isfinite (gain));
    EXPECT_NEAR (gain, 0.0, 0.1);
    EffectEngine engine;
    prepareEngine (engine, params, 32000.0);
    float l[1] = {}, r[1] = {};
    engine.process (l, r, 1);
    // Looks at the coefficient itself, which the engine has worked out by the end of its first
    // frame.
    EXPECT_TRUE (std::isfinite (engine.highCut.b0));
}

TEST (MasterStage, EqSwitchedOffStopsTheStageAfterItsFade)
{
    EffectEngine engine;
    prepareEngine (engine, eqOnly());
    std::vector<float> l (640, 0.1f), r (640, 0.1f);
    runEngine (engine, l, r);
    engine.params.eqOn = false;
    // One second, long enough for the EQ to fade out completely after the switch.
    std::vector<float> l2 (48000, 0.1f), r2 (48000, 0.1f);
    runEngine (engine, l2, r2);
    // The fade need not reach zero: at or below this threshold the stage counts as off.
    EXPECT_LE (engine.eqMix, EffectEngine::activeThreshold);
    EXPECT_FALSE (engine.eqWasActive);
    // Taken once the stage is off, so another second of input has to leave it exactly as it is.
    const double stateBefore = engine.lowShelf.s1[0];
    runEngine (engine, l2, r2);
    EXPECT_EQ (engine.lowShelf.s1[0], stateBefore) << "filters stand still while the stage is skipped";
}

TEST (MasterStage, WidthAndMix)
{
    // Width 0 folds to mono and width 200 doubles the side signal. The middle case has mix 0, so
    // its width must not be heard at all and only the gains remain: 6 - 12 = -6 dB, a factor of
    // about 0.5.
    struct Case
    {
        float width, mix, inGain, outGain;
    };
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
        // Differs from the left in pitch and level, which gives the width control a side signal to
        // work on.
        auto right = sine (256, 700.0, 48000.0, 0.3f);
        const auto inL = left, inR = right;
        runEngine (engine, left, right);
        // Decibels add where factors multiply, so one factor stands for both gains. It applies to
        // the dry part as much as to the wet one.
        const float g = std::pow (10.0f, (c.inGain + c.outGain) / 20.0f);
        for (size_t i = 0; i < left.size(); ++i)
        {
            // Width 100 would give the input back, since mid + side is the left channel and mid -
            // side the right.
            const float mid = 0.5f * (inL[i] + inR[i]);
            const float side = 0.5f * (inL[i] - inR[i]) * c.width / 100.0f;
            const float wetL = mid + side, wetR = mid - side;
            const float m = c.mix / 100.0f;
            ASSERT_NEAR (left[i], g * (m * wetL + (1 - m) * inL[i]), 1e-5f) << i;
            ASSERT_NEAR (right[i], g * (m * wetR + (1 - m) * inR[i]), 1e-5f) << i;
        }
    }
}

namespace
{
// The left channel's and the right channel's correlation over the second half.
double correlationOf (const std::vector<float>& left, const std::vector<float>& right)
{
    // The result does not depend on level: 1 for equal channels, 0 for a quarter cycle apart, -1
    // for opposite ones. A silent channel gives 0 / 0, and the NaN fails whichever comparison it
    // meets.
    double ll = 0.0, rr = 0.0, lr = 0.0;
    for (size_t i = left.size() / 2; i < left.size(); ++i)
    {
        ll += left[i] * left[i];
        rr += right[i] * right[i];
        lr += left[i] * right[i];
    }
    return lr / std::sqrt (ll * rr);
}

double levelDb (const std::vector<float>& signal)
{
    // Reads just the second half of what it is given: a slice of frames 14000 to 18000 is measured
    // from 16000 on.
    double sum = 0.0;
    for (size_t i = signal.size() / 2; i < signal.size(); ++i)
        sum += signal[i] * signal[i];
    return 10.0 * std::log10 (sum / static_cast<double> (signal.size() / 2));
}

ParamSnapshot lowMonoAt (float hz)
{
    auto p = framingOnlySnapshot();
    p.lowMonoOn = true;
    p.lowMonoHz = hz;
    return p;
}
} // namespace

// LOW MONO keeps the lows in the middle and the highs as wide as they were;
// a mono signal passes at its level at every frequency (the Linkwitz–Riley
// halves sum flat).
TEST (MasterStage, LowMonoCentresTheLowsAlone)
{
    const int n = 48000;
    for (const float corner : { 60.0f, 150.0f, 300.0f })
    {
        SCOPED_TRACE (corner);
        // A wide bass an octave below the corner: the channels a quarter cycle apart.
        EffectEngine engine;
        prepareEngine (engine, lowMonoAt (corner));
        auto left = sine (n, corner / 2.0, 48000.0);
        // A cosine against the left channel's sine: their correlation is close to 0 going in, so a
        // value above 0.95 can only come from the stage.
        std::vector<float> right (left.size());
        for (int i = 0; i < n; ++i)
            right[static_cast<size_t> (i)] = 0.5f * static_cast<float> (std::cos (twoPi * corner / 2.0 * i / 48000.0));
        runEngine (engine, left, right);
        EXPECT_GT (correlationOf (left, right), 0.95) << "the lows come out centred";

        // The same far above the corner stays as wide.
        EffectEngine high;
        prepareEngine (high, lowMonoAt (corner));
        // Four octaves above the corner, 960 Hz for 60 Hz and 4800 Hz for 300 Hz.
        auto highLeft = sine (n, corner * 16.0, 48000.0);
        std::vector<float> highRight (highLeft.size());
        for (int i = 0; i < n; ++i)
            highRight[static_cast<size_t> (i)] =
                0.5f * static_cast<float> (std::cos (twoPi * corner * 16.0 * i / 48000.0));
        runEngine (high, highLeft, highRight);
        EXPECT_LT (std::abs (correlationOf (highLeft, highRight)), 0.05) << "the highs keep their width";

        // For a 150 Hz corner these are 37.5, 150 and 600 Hz. The corner itself is the critical
        // one, as both halves are 6 dB down there and must add up in phase.
        for (const double frequency : { corner / 4.0, static_cast<double> (corner), corner * 4.0 })
            EXPECT_NEAR (measuredGainDb (lowMonoAt (corner), frequency), 0.0, 0.05) << frequency << " Hz, mono";
    }
}

// Switched on and off, and moved, while a wide bass plays, the output never
// jumps: every step between samples stays within what the signal itself
// steps. Off and faded out it leaves the signal as it is, to the bit.
TEST (MasterStage, LowMonoSwitchesAndMovesWithoutAClick)
{
    const int n = 48000;
    auto left = sine (n, 70.0, 48000.0, 0.8f);
    // The exact opposite of the left channel, so the mid is zero and centring takes away the whole
    // signal, the largest change the switch can make.
    std::vector<float> right (left.size());
    for (int i = 0; i < n; ++i)
        right[static_cast<size_t> (i)] = -0.8f * static_cast<float> (std::sin (twoPi * 70.0 * i / 48000.0));
    const auto inLeft = left, inRight = right;

    EffectEngine engine;
    prepareEngine (engine, framingOnlySnapshot());
    // Each entry is a start frame and the settings from there on. Frame 6000 is 8.75 cycles of 70
    // Hz, right on a peak, where an abrupt switch could jump by up to 0.8.
    const auto steps = std::vector<std::pair<int, ParamSnapshot>>{
        { 0, framingOnlySnapshot() }, { 6000, lowMonoAt (150.0f) },     { 18000, lowMonoAt (300.0f) },
        { 30000, lowMonoAt (60.0f) }, { 36000, framingOnlySnapshot() },
    };
    for (size_t s = 0; s < steps.size(); ++s)
    {
        // Replaces the settings between calls without preparing again, so any smoothing has to
        // come from the engine.
        engine.params = steps[s].second;
        const int from = steps[s].first, to = s + 1 < steps.size() ? steps[s + 1].first : n;
        // The last block of a step is cut short so that the next one starts on its exact frame:
        // 6000 frames are 93 blocks of 64 and one of 48.
        for (int start = from; start < to; start += 64)
            engine.process (left.data() + start, right.data() + start, std::min (64, to - start));
    }
    // Comes to about 0.0147 per sample.
    const float signalStep = 0.8f * twoPiFloat * 70.0f / 48000.0f * 2.0f; // twice the steepest slope of the input
    for (int i = 1; i < n; ++i)
    {
        ASSERT_LT (std::abs (left[static_cast<size_t> (i)] - left[static_cast<size_t> (i) - 1]), signalStep) << i;
        ASSERT_LT (std::abs (right[static_cast<size_t> (i)] - right[static_cast<size_t> (i) - 1]), signalStep) << i;
    }
    // Centred while it was on (the bass in anti-phase nearly cancels).
    EXPECT_LT (levelDb ({ left.begin() + 14000, left.begin() + 18000 }), levelDb (inLeft) - 20.0);
    // Faded out and off again: the input itself.
    for (int i = 44000; i < n; ++i)
        ASSERT_EQ (left[static_cast<size_t> (i)], inLeft[static_cast<size_t> (i)]) << i;
}
