#include "engine/SpaceReverb.h"
#include "engine/ExactlyEqual.h"
#include "engine/MathConstants.h"
#include "tests/engine/ModuleTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
constexpr double rate = 48000.0;
constexpr int tick = 16; // control interval of the engine

// Holds the arguments of updateControl in its order. Amount, decay and stereo are fractions and
// focus runs from -1 to 1, whereas the engine's snapshot takes percentages: a spaceDecay of 100
// there is a decayNorm of 1 here.
struct SpaceSettings
{
    float amount = 1.0f;
    float decayNorm = 0.4f;
    float stereo = 0.7f;
    float predelayMs = 0.0f;
    float focus = 0.0f;
};

// Drives the module as the engine does: one control update per 16 samples.
void render (SpaceReverb& space, std::vector<float>& left, std::vector<float>& right, const SpaceSettings& s)
{
    for (size_t start = 0; start < left.size(); start += tick)
    {
        space.updateControl (s.amount, s.decayNorm, s.stereo, s.predelayMs, s.focus);
        // The last block may be shorter: 1000 samples make 62 full blocks and one of 8.
        const int n = static_cast<int> (std::min<size_t> (tick, left.size() - start));
        space.process (left.data() + start, right.data() + start, n);
    }
}

// The focus-filtered input the tank receives, one sample per call.
std::vector<float> tankInput (SpaceReverb& space, const std::vector<float>& input, const SpaceSettings& s)
{
    std::vector<float> out;
    for (size_t i = 0; i < input.size(); ++i)
    {
        // The control update still comes once per 16 samples although process runs for each one,
        // so parameters glide at the same pace as in render.
        if (i % tick == 0)
            space.updateControl (s.amount, s.decayNorm, s.stereo, s.predelayMs, s.focus);
        float l = input[i], r = input[i];
        space.process (&l, &r, 1);
        // With one-sample blocks the first scratch slot holds exactly this sample's filtered
        // value, and the next call overwrites it.
        out.push_back (space.scratchIn[0][0]);
    }
    return out;
}

SpaceReverb preparedSpace (double sampleRate = rate)
{
    SpaceReverb space;
    space.prepare (sampleRate);
    return space;
}

// Decay time from the Schroeder integral of the impulse response energy:
// the time from -5 dB to -35 dB, doubled.
double measuredT60 (const std::vector<double>& energy, double sampleRate)
{
    // Entry i becomes the energy from sample i to the end, summed backwards in one pass. The extra
    // last entry stays zero so that the first step has something to add to.
    std::vector<double> remaining (energy.size() + 1, 0.0);
    for (size_t i = energy.size(); i-- > 0;)
        remaining[i] = remaining[i + 1] + energy[i];
    const double total = remaining[0];
    // Returns the first moment at which the remaining energy has dropped by the given decibels, or
    // the full length if it never does. With no energy at all both calls return the full length
    // and the result is 0, which the callers' lower bound rejects.
    auto timeAt = [&] (double db)
    {
        for (size_t i = 0; i < energy.size(); ++i)
            if (10.0 * std::log10 (remaining[i] / total) <= db)
                return static_cast<double> (i) / sampleRate;
        return static_cast<double> (energy.size()) / sampleRate;
    };
    // A steady decay of 0.3 s per 60 dB passes -5 dB at 25 ms and -35 dB at 175 ms; the 150 ms
    // between them, doubled, give 0.3 s. Starting at -5 dB leaves out the onset, and stopping at
    // -35 dB keeps clear of the end of the recording.
    return 2.0 * (timeAt (-35.0) - timeAt (-5.0));
}
} // namespace

TEST (SpaceReverb, DecayTimeFollowsTheDecaySetting)
{
    struct Case
    {
        float decayNorm;
        double expectedSeconds;
    };
    // The expected time is 0.3 s times 20 to the power of the setting: 0.3 s at 0, about 0.99 s at
    // 0.4 and 6 s at 1.
    for (const auto& c : { Case{ 0.0f, 0.3 }, Case{ 0.4f, 0.3 * std::pow (20.0, 0.4) }, Case{ 1.0f, 6.0 } })
    {
        SCOPED_TRACE (c.decayNorm);
        auto space = preparedSpace();
        SpaceSettings s;
        s.decayNorm = c.decayNorm;
        // Let every parameter glide to its target before the impulse.
        std::vector<float> silenceL (static_cast<size_t> (rate), 0.0f), silenceR = silenceL;
        render (space, silenceL, silenceR, s);

        // Twice the longest decay, so that cutting off the tail does not bend the measured curve.
        const int n = static_cast<int> (12 * rate);
        std::vector<float> left (static_cast<size_t> (n), 0.0f), right = left;
        left[0] = right[0] = 1.0f;
        render (space, left, right, s);
        // Takes out the dry impulse. Left in, its energy would count towards the total and shift
        // the -5 dB and -35 dB points.
        left[0] -= 1.0f;
        right[0] -= 1.0f;
        std::vector<double> energy (left.size());
        for (size_t i = 0; i < left.size(); ++i)
            energy[i] = static_cast<double> (left[i]) * left[i] + static_cast<double> (right[i]) * right[i];
        const double t60 = measuredT60 (energy, rate);
        EXPECT_GT (t60, 0.8 * c.expectedSeconds); // the damped highs fade sooner
        EXPECT_LT (t60, 1.2 * c.expectedSeconds);
    }
}

// Flux cannot push the decay beyond its end stop: 6 s and size 1.5 at most.
TEST (SpaceReverb, FluxHoldsTheDecayAtItsEndStop)
{
    auto params = framingOnlySnapshot();
    params.spaceOn = true;
    params.spaceDecay = 100.0f;
    params.spaceFlux = 100.0f;
    EffectEngine engine;
    prepareEngine (engine, params);
    auto& drift = engine.driftOf (ModuleId::space);
    drift.current = drift.target = 1.0f;
    drift.countdown = 1000;
    std::vector<float> left (16, 0.0f), right (16, 0.0f);
    runEngine (engine, left, right);
    EXPECT_FLOAT_EQ (engine.space.tank.decay.target, 6.0f);
    EXPECT_FLOAT_EQ (engine.space.tank.size.target, 1.5f);
}

// The predelay never drops below the two samples the interpolated read needs.
TEST (SpaceReverb, PredelayGapIsAtLeastTwoSamples)
{
    struct Case
    {
        float predelayMs;
        size_t expectedGap;
    };
    // At 48 kHz 0.02 ms is 0.96 samples and is raised to 2, while 0.5 ms is 24 samples and 10 ms
    // is 480. The 1000-sample input leaves room for the longest; an impulse that never arrives
    // would show up as a gap of 1000.
    for (const auto& c : { Case{ 0.0f, 2 }, Case{ 0.02f, 2 }, Case{ 0.5f, 24 }, Case{ 10.0f, 480 } })
    {
        SCOPED_TRACE (c.predelayMs);
        auto space = preparedSpace();
        SpaceSettings s;
        s.predelayMs = c.predelayMs;
        std::vector<float> impulse (1000, 0.0f);
        impulse[0] = 1.0f;
        const auto fed = tankInput (space, impulse, s);
        // A delay a hair above a whole number already weighs in the sample
        // one newer, faintly; the gap is where the impulse really arrives.
        const auto first = std::find_if (fed.begin(), fed.end(), [] (float x) { return std::abs (x) > 1e-3f; });
        EXPECT_EQ (static_cast<size_t> (first - fed.begin()), c.expectedGap);
    }
}

namespace
{
// Gain of the focus filter, a one-pole low-pass followed by the difference
// from a second one-pole low-pass (a one-pole high-pass), for given corners.
// No corner goes above 0.45 of the rate, where a one-pole filter would stop
// being one.
double focusGain (double sampleRate, double lowPassHz, double highPassHz, double frequency)
{
    const double w = twoPi * frequency / sampleRate;
    const std::complex<double> delay = std::polar (1.0, -w);
    auto lowPass = [&] (double cornerHz)
    {
        const double c = 1.0 - std::exp (-twoPi * std::min (0.45 * sampleRate, cornerHz) / sampleRate);
        return c / (1.0 - (1.0 - c) * delay);
    };
    return std::abs (lowPass (lowPassHz) * (1.0 - lowPass (highPassHz)));
}

// The gain a sine at `frequency` meets on its way into the tank, measured
// over the second half of a second.
double measuredFocusGain (double sampleRate, float focus, double frequency)
{
    auto space = preparedSpace (sampleRate);
    SpaceSettings s;
    s.focus = focus;
    const int n = static_cast<int> (sampleRate);
    const auto input = sine (n, frequency, sampleRate);
    const auto fed = tankInput (space, input, s);
    double in = 0.0, out = 0.0;
    for (int i = n / 2; i < n; ++i)
    {
        in += static_cast<double> (input[static_cast<size_t> (i)]) * input[static_cast<size_t> (i)];
        out += static_cast<double> (fed[static_cast<size_t> (i)]) * fed[static_cast<size_t> (i)];
    }
    return std::sqrt (out / in);
}
} // namespace

// Measured gains of the focus filter at and beyond its corners: the corners
// are 400 Hz (low-pass) at -100, 20 kHz and 20 Hz at 0, 1820 Hz (high-pass) at
// +100. At 8 kHz the open low-pass corner (20 kHz) lies beyond the Nyquist
// frequency and sits at 0.45 of the rate instead: 3500 Hz comes through
// about 1 dB down rather than whole.
TEST (SpaceReverb, FocusMovesTheBandCorners)
{
    struct Case
    {
        double sampleRate;
        float focus;
        double lowPassHz, highPassHz;
        double frequency;
    };
    for (const auto& c : { Case{ rate, -1.0f, 400.0, 20.0, 400.0 }, Case{ rate, -1.0f, 400.0, 20.0, 6000.0 },
                           Case{ rate, 0.0f, 20000.0, 20.0, 1000.0 }, Case{ rate, 0.0f, 20000.0, 20.0, 20.0 },
                           Case{ rate, 1.0f, 20000.0, 1820.0, 1820.0 }, Case{ rate, 1.0f, 20000.0, 1820.0, 150.0 },
                           Case{ 8000.0, 0.0f, 20000.0, 20.0, 1000.0 }, Case{ 8000.0, 0.0f, 20000.0, 20.0, 3500.0 } })
    {
        SCOPED_TRACE (testing::Message() << c.focus << " at " << c.frequency << " Hz, " << c.sampleRate << " Hz");
        EXPECT_NEAR (measuredFocusGain (c.sampleRate, c.focus, c.frequency),
                     focusGain (c.sampleRate, c.lowPassHz, c.highPassHz, c.frequency), 0.005);
    }
}

TEST (SpaceReverb, StereoZeroGivesEqualOutputs)
{
    for (float stereo : { 0.0f, 1.0f })
    {
        auto space = preparedSpace();
        SpaceSettings s;
        s.stereo = stereo;
        const int n = static_cast<int> (2 * rate);
        // Different tones left and right, so equal outputs cannot come from equal inputs. The run
        // at full stereo shows that these inputs do give clearly different reverb.
        const auto inL = sine (n, 300.0, rate), inR = sine (n, 1700.0, rate);
        auto left = inL, right = inR;
        render (space, left, right, s);
        // Past the width glide from the prepared 0.7.
        float largestGap = 0.0f, largestWet = 0.0f;
        for (int i = n / 2; i < n; ++i)
        {
            const auto k = static_cast<size_t> (i);
            const float wetL = left[k] - inL[k], wetR = right[k] - inR[k];
            largestGap = std::max (largestGap, std::abs (wetL - wetR));
            largestWet = std::max (largestWet, std::abs (wetL));
        }
        // Without audible reverb the equality check would pass for nothing. The limits scale with
        // the loudest reverb sample, since subtracting two different dry signals leaves slightly
        // different rounding.
        ASSERT_GT (largestWet, 0.01f);
        if (exactlyEqual (stereo, 0.0f))
            EXPECT_LT (largestGap, 1e-6f * largestWet);
        else
            EXPECT_GT (largestGap, 0.1f * largestWet);
    }
}

TEST (SpaceReverb, InactiveFromTheStartPassesTheInputUnchanged)
{
    auto space = preparedSpace();
    SpaceSettings s;
    // The threshold value itself must still count as off.
    s.amount = 0.0005f;
    const auto inL = sine (20000, 440.0, rate), inR = sine (20000, 660.0, rate);
    auto left = inL, right = inR;
    render (space, left, right, s);
    EXPECT_EQ (left, inL);
    EXPECT_EQ (right, inR);
    // The write position moves whenever the tank processes, so zero shows that it was skipped and
    // not merely muted.
    EXPECT_EQ (space.tank.networkWrite, 0) << "the tank never ran";
}

// Switched off, the tank keeps running (fading out) for one second of
// samples; from then on only the predelay lines record, and the signal passes
// untouched.
TEST (SpaceReverb, AfterOneSecondInactiveOnlyThePredelayLinesAreWritten)
{
    struct Case
    {
        double sampleRate;
        int tankBlocksAfterSwitchOff;
    };
    // One second is counted in whole blocks: 48000 / 16 = 3000, and at the odd rate 1234 / 16 = 77
    // by integer division.
    for (const auto& c : { Case{ rate, 48000 / tick }, Case{ 1234.5678, 1234 / tick } })
    {
        SCOPED_TRACE (c.sampleRate);
        auto space = preparedSpace (c.sampleRate);
        SpaceSettings on;
        const auto warm = static_cast<size_t> (c.sampleRate / 2);
        // A hundredth of the rate gives 100 samples per cycle at both rates, so the warm-up signal
        // stays far below half the rate.
        auto left = sine (static_cast<int> (warm), 0.01 * c.sampleRate, c.sampleRate), right = left;
        render (space, left, right, on);

        SpaceSettings off = on;
        off.amount = 0.0f;
        int tankBlocks = 0;
        // Runs for more than twice the expected time, so a tank that stops late or starts again is
        // counted too.
        for (int block = 0; block < 2 * c.tankBlocksAfterSwitchOff + 100; ++block)
        {
            float l[tick], r[tick];
            // A pattern from -0.75 to 0.75 in steps of 0.25 that shifts with each block, so the
            // untouched output can be compared exactly.
            for (int i = 0; i < tick; ++i)
                l[i] = r[i] = 0.25f * static_cast<float> ((block + i) % 7) - 0.75f;
            const float inL[tick] = {}, unused[tick] = {};
            (void)inL;
            (void)unused;
            float copyL[tick];
            std::copy (l, l + tick, copyL);

            const int tankWrite = space.tank.networkWrite;
            const int erWrite = space.tank.erLine.write;
            const int preWrite = space.preLine[1].write;
            space.updateControl (off.amount, off.decayNorm, off.stereo, off.predelayMs, off.focus);
            space.process (l, r, tick);
            // The predelay line must advance by a full block whether or not the tank runs. The
            // mask wraps the position at the ring's end.
            EXPECT_EQ (space.preLine[1].write, (preWrite + tick) & space.preLine[1].mask);
            // A moved write position tells that the tank ran in this block. The early-reflection
            // line must move with it or stand still with it, and the output must equal the input
            // once both stand still.
            if (space.tank.networkWrite != tankWrite)
            {
                ++tankBlocks;
                EXPECT_NE (space.tank.erLine.write, erWrite);
            }
            else
            {
                EXPECT_EQ (space.tank.erLine.write, erWrite);
                for (int i = 0; i < tick; ++i)
                    ASSERT_EQ (l[i], copyL[i]);
            }
        }
        // Catches both a fade cut short and a tank that goes on using processing time.
        EXPECT_EQ (tankBlocks, c.tankBlocksAfterSwitchOff);
    }
}

// Every line is as long as the largest room the module asks for needs: the
// longest delay a line reads, modulation included, stays inside its ring at
// every rate, and no line is twice as long as that needs.
TEST (SpaceReverb, LinesAndDiffusersAreSizedForTheRateAndTheLargestRoom)
{
    auto space = preparedSpace();
    const int expected[2][4] = { { 244, 379, 542, 772 }, { 227, 352, 611, 717 } };
    for (int chain = 0; chain < 2; ++chain)
        for (int stage = 0; stage < 4; ++stage)
            EXPECT_EQ (space.tank.diffuser[chain][stage].length, expected[chain][stage]) << chain << stage;
    const int lineLengths[ReverbTank::numLines] = { 4096, 4096, 4096, 4096, 4096, 8192, 8192, 8192 };
    // The mask is the ring length minus one, which works as a wrap only for powers of two.
    for (int k = 0; k < ReverbTank::numLines; ++k)
        EXPECT_EQ (space.tank.line[k].mask + 1, lineLengths[k]) << k;
    EXPECT_EQ (space.tank.erLine.mask + 1, 4096);
    // 200 ms of predelay at 48 kHz is 9600 samples, and the next power of two is 16384.
    EXPECT_EQ (space.preLine[0].length(), 16384);

    constexpr float largestSize = 1.5f;   // decay 100 %
    constexpr float deepestSwing = 0.25f; // ms, modulation depth 1 at size 1.25, scaled with the size
    for (const double sampleRate : { 8000.0, 44100.0, 48000.0, 96000.0, 192000.0, 384000.0 })
    {
        SCOPED_TRACE (sampleRate);
        auto prepared = preparedSpace (sampleRate);
        const auto& tank = prepared.tank;
        for (int k = 0; k < ReverbTank::numLines; ++k)
        {
            // The size factor is 0.4 x 1.25 + 0.5 = 1 at size 1.25 and 1.1 at size 1.5. At 48 kHz
            // the swing is therefore 12 x 1.1 = 13.2 samples.
            const float swing = deepestSwing * 0.001f * static_cast<float> (sampleRate) * (0.4f * largestSize + 0.5f);
            const float longest = tank.lineDelayAtUnitSize[k] * largestSize + swing;
            // For a ring of 4096 the longest delay must lie between 1023 and 4091 samples. The
            // upper bound leaves a few samples spare at the ring's end, and the lower one catches
            // wasted memory.
            EXPECT_LT (longest, static_cast<float> (tank.line[k].mask - 4)) << k;
            EXPECT_GT (longest, static_cast<float> (tank.line[k].mask / 4)) << k;
        }
    }

    // At a very low rate the shortest diffusers stop at 8 samples.
    auto tiny = preparedSpace (1234.5678);
    // Scaled down from 244 and 227 samples at 48 kHz, these two would be only about 6 samples
    // long.
    EXPECT_EQ (tiny.tank.diffuser[0][0].length, 8);
    EXPECT_EQ (tiny.tank.diffuser[1][0].length, 8);
}

// Over the whole parameter range the damping filter stays stable and below
// unity loop gain; an undamped ratio gives no filtering at all, and the
// steepest demand meets the 0.98 limit.
TEST (SpaceReverb, DampingPoleStaysWithinZeroAndPointNineEight)
{
    ReverbTank tank;
    tank.prepare (rate);
    for (float size : { 0.3f, 1.0f, 2.2f })
        for (float decay : { 0.1f, 1.0f, 12.0f })
            for (float ratio : { 0.1f, 0.45f, 1.0f })
                for (float kill : { 0.0f, 0.5f, 1.0f })
                {
                    tank.setParameters (size, decay, ratio, 0.4f, 0.3f, 1.0f, true);
                    // Written after setParameters and before updateDamping, so the coefficients
                    // are computed from exactly this value and not from one still gliding.
                    tank.kill.current = kill;
                    tank.updateDamping();
                    for (int k = 0; k < ReverbTank::numLines; ++k)
                    {
                        ASSERT_GE (tank.dampPole[k], 0.0f);
                        ASSERT_LE (tank.dampPole[k], 0.98f);
                        ASSERT_GT (tank.dampCoef[k], 0.0f);
                        // The gain at zero frequency of a one-pole filter, its highest when the
                        // pole is not negative. At a pole of 0.98 the feedback multiplies by 50,
                        // so the coefficient has to stay below 0.02 or the loop would not die
                        // away.
                        ASSERT_LT (tank.dampCoef[k] / (1.0f - tank.dampPole[k]), 1.0f) << "loop gain";
                        if (exactlyEqual (ratio, 1.0f) && exactlyEqual (kill, 0.0f))
                        {
                            ASSERT_EQ (tank.dampPole[k], 0.0f);
                        }
                    }
                }

    // The largest size with the shortest decay and the strongest damping of the ranges above.
    // Hitting 0.98 exactly shows that the limit is really reached, which the loop's upper bound
    // alone would not.
    tank.setParameters (2.2f, 0.1f, 0.1f, 0.4f, 0.3f, 1.0f, true);
    tank.kill.current = 0.0f;
    tank.updateDamping();
    EXPECT_EQ (tank.dampPole[7], 0.98f);
}

TEST (SpaceReverb, NullRightInputFeedsTheLeftToBothChains)
{
    ReverbTank withNull, withBoth;
    for (auto* tank : { &withNull, &withBoth })
    {
        tank->prepare (rate);
        // The tank is used without the module around it here, so the test has to activate it
        // itself.
        tank->setActive (true, 1.0f);
    }
    const auto input = sine (4096, 500.0, rate);
    std::vector<float> outL1 (input.size()), outR1 (input.size()), outL2 (input.size()), outR2 (input.size());
    for (size_t start = 0; start < input.size(); start += 64)
    {
        // The only difference between the tanks is the null pointer, so their outputs must agree
        // to the bit.
        withNull.process (input.data() + start, nullptr, outL1.data() + start, outR1.data() + start, 64);
        withBoth.process (input.data() + start, input.data() + start, outL2.data() + start, outR2.data() + start, 64);
    }
    EXPECT_EQ (outL1, outL2);
    EXPECT_EQ (outR1, outR2);
}

TEST (SpaceReverb, OddSampleRatesStayFiniteAndBounded)
{
    // Half of the lowest rate is about 617 Hz, below the nominal 20 kHz and 1820 Hz focus corners,
    // so the corner handling is put under real strain. The highest rate strains the line lengths
    // instead, with 200 ms of predelay being 76800 samples.
    for (double sampleRate : { 1234.5678, 8000.0, 384000.0 })
        for (float focus : { -1.0f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << sampleRate << " focus " << focus);
            auto space = preparedSpace (sampleRate);
            SpaceSettings s;
            s.decayNorm = 1.0f;
            s.predelayMs = 200.0f;
            s.stereo = 1.0f;
            s.focus = focus;
            const int n = static_cast<int> (3 * sampleRate);
            auto left = sine (n, 0.02 * sampleRate, sampleRate), right = left;
            render (space, left, right, s);
            for (size_t i = 0; i < left.size(); ++i)
            {
                // An assertion ends the test at the first bad sample; a blow-up would otherwise
                // report nearly every sample after it.
                ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << i;
                ASSERT_LT (std::abs (left[i]), 4.0f) << i;
            }
        }
}

TEST (SpaceReverb, RepeatsExactlyWithoutAllocating)
{
    auto params = framingOnlySnapshot();
    params.spaceOn = true;
    params.spaceAmt = 100.0f;
    // Active, then fading out and idle.
    auto idle = params;
    idle.spaceAmt = 0.0f;
    // The amount drops to zero at 1.5 s. The tank then fades for one second and idles for the last
    // half, so the run covers all three states.
    expectRepeatableWithoutAllocation (params, { 48000.0, 3.0, idle });

    params.spaceAmt = 25.0f;
    params.spacePre = 17.0f;
    params.spaceFocus = -30.0f;
    // The empty braces mean no change halfway. A second rate and partial settings take in predelay
    // and focus, which the first run leaves as they are.
    expectRepeatableWithoutAllocation (params, { 44100.0, 1.4, {} });
}
