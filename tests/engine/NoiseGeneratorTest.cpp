/*
 * Checks the noise source at two levels: NoiseGenerator on its own, for the spectrum and the
 * choice of type, and the noise stage inside EffectEngine, for threshold, level, follow, duck and
 * routing. Equally prepared generators give the same samples, and the tests rely on this to
 * compare two renders sample by sample or to divide one by the other. Inputs are silent, constant
 * or equal on both channels where the noise has to be told apart from the signal. Each generator
 * is prepared with its sample rate before its tone is set or a sample is drawn.
 */
#include "engine/MathConstants.h"
#include "tests/engine/ModuleTestUtils.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

namespace
{

// Amplitude of one frequency in a signal (Goertzel), exact for a whole number of cycles.
double amplitudeAt (const std::vector<float>& x, double frequency, double sampleRate)
{
    // The resonator's one coefficient, twice the cosine of the phase step per sample.
    const double coeff = 2.0 * std::cos (2.0 * pi * frequency / sampleRate);
    double s1 = 0.0, s2 = 0.0;
    for (float v : x)
    {
        // The two previous states are all the memory needed, and s2 has to take the old s1 before
        // s1 is replaced.
        const double s0 = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    // The squared magnitude of the signal's component at this frequency, taken from the last two
    // states.
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    // Rounding can push a power near zero below it, and the square root would then be NaN. A sine
    // of amplitude A sums to A x n / 2, so 2 / n undoes that: 18000 over 48000 samples is 0.75.
    return 2.0 * std::sqrt (std::max (power, 0.0)) / static_cast<double> (x.size());
}

std::vector<float> generateLeft (NoiseGenerator& generator, int type, int n)
{
    std::vector<float> out (static_cast<size_t> (n));
    // generate works on both channels; the right one is kept from call to call but not returned.
    float right = 0.0f;
    for (auto& v : out)
        generator.generate (type, v, right);
    return out;
}

double rms (const std::vector<float>& x)
{
    // Summed in double, so that tens of thousands of small squares do not lose precision. The
    // signal must not be empty, or the mean is 0 / 0.
    double sum = 0.0;
    for (float v : x)
        sum += static_cast<double> (v) * v;
    return std::sqrt (sum / static_cast<double> (x.size()));
}

ParamSnapshot noiseOnly (float amount)
{
    // The amount is in percent, 0 to 100, as the control has it.
    auto params = framingOnlySnapshot();
    params.noiseOn = true;
    params.noiseAmt = amount;
    return params;
}
} // namespace

TEST (NoiseStage, AtOrBelowTheThresholdNothingIsGeneratedAndTheGeneratorStandsStill)
{
    struct Case
    {
        float amountPercent;
        bool expectNoise;
    };
    // 0.04 % is an effective amount of 0.0004, below the 0.0005 threshold; 0.1 % is above.
    for (const auto& c : { Case{ 0.0f, false }, Case{ 0.04f, false }, Case{ 0.1f, true } })
    {
        SCOPED_TRACE (c.amountPercent);
        EffectEngine engine;
        prepareEngine (engine, noiseOnly (c.amountPercent));
        // The same signal on both channels passes the width stage without rounding.
        auto left = sine (2048, 440.0, 48000.0), right = left;
        const auto inL = left;
        runEngine (engine, left, right);

        // Both random states must still hold these values if nothing was generated, and both must
        // have moved on if something was. This catches a generator that runs although its output
        // is discarded.
        EXPECT_EQ (engine.noise.rngA != 0x1234567u, c.expectNoise);
        EXPECT_EQ (engine.noise.rngB != 0x7654321u, c.expectNoise);
        // Noise swings to both sides of zero, so the highest and the lowest value are checked
        // separately.
        EXPECT_EQ (engine.probe.noiseMax > 0.0f, c.expectNoise);
        EXPECT_EQ (engine.probe.noiseMin < 0.0f, c.expectNoise);
        if (! c.expectNoise)
        {
            // Exact equality: with the noise off, the stage must not even round the signal.
            EXPECT_EQ (left, inL);
        }
    }
}

TEST (NoiseStage, FollowAndDuckFollowTheInputEnvelope)
{
    // Follow and duck are opposites: at 100, follow lets noise through only while there is input,
    // and duck only while there is none. Each is tried with and without input.
    struct Case
    {
        const char* name;
        float follow, duck, input;
        bool expectNoise;
    };
    // A steady 0.5 input takes the envelope past 0.25, where follow and duck act fully.
    for (const auto& c :
         { Case{ "follow, silence", 100.0f, 0.0f, 0.0f, false }, Case{ "follow, playing", 100.0f, 0.0f, 0.5f, true },
           Case{ "duck, playing", 0.0f, 100.0f, 0.5f, false }, Case{ "duck, silence", 0.0f, 100.0f, 0.0f, true } })
    {
        SCOPED_TRACE (c.name);
        auto params = noiseOnly (100.0f);
        params.noiseFollow = c.follow;
        params.noiseDuck = c.duck;
        EffectEngine engine;
        prepareEngine (engine, params);
        // A constant input makes the noise easy to read: it is whatever the output differs from
        // that constant.
        std::vector<float> left (4800, c.input), right (4800, c.input);
        runEngine (engine, left, right);
        // Makes sure the envelope got to where both controls act fully; otherwise the cases with
        // input would prove nothing.
        ASSERT_GE (engine.env, c.input > 0.0f ? 0.25f : 0.0f);

        float largestNoise = 0.0f;
        for (size_t i = 1000; i < left.size(); ++i) // from 21 ms on, well past the envelope's rise
            largestNoise = std::max (largestNoise, std::abs (left[i] - c.input));
        // Held back noise must be exactly zero, not merely quiet.
        if (c.expectNoise)
            EXPECT_GT (largestNoise, 1e-3f);
        else
            EXPECT_EQ (largestNoise, 0.0f);
    }
}

TEST (NoiseStage, LevelRunsFromMinusSeventyToMinusTwentyDecibels)
{
    // The level is linear in decibels, -70 + amount / 2: 2 % gives -69 dB, 50 % gives -45 dB and
    // 100 % gives -20 dB.
    struct Case
    {
        float amountPercent;
        double expectedDb;
    };
    for (const auto& c : { Case{ 2.0f, -69.0 }, Case{ 50.0f, -45.0 }, Case{ 100.0f, -20.0 } })
    {
        SCOPED_TRACE (c.amountPercent);
        auto params = noiseOnly (c.amountPercent);
        params.noiseType = NoiseGenerator::tape;
        EffectEngine engine;
        prepareEngine (engine, params);
        std::vector<float> left (4800, 0.0f), right (4800, 0.0f);
        runEngine (engine, left, right);

        // A bare generator with the same rate and type makes the same samples as the one in the
        // engine, so the ratio of the two levels is the stage's gain alone, without any
        // statistical spread. That is why 0.001 dB is tolerance enough.
        NoiseGenerator reference;
        reference.prepare (48000.0);
        const auto raw = generateLeft (reference, NoiseGenerator::tape, 4800);
        EXPECT_NEAR (20.0 * std::log10 (rms (left) / rms (raw)), c.expectedDb, 1e-3);
    }
}

TEST (NoiseGenerator, HumIsFiftyHertzWithHarmonicsAtFixedRatios)
{
    NoiseGenerator generator;
    generator.prepare (48000.0);
    generator.setTone (1.0f); // 16.8 kHz: leaves the hum band alone
    // One second, so every whole frequency measured below completes whole cycles and does not leak
    // into the others.
    const auto hum = generateLeft (generator, NoiseGenerator::hum, 48000);

    const double fundamental = amplitudeAt (hum, 50.0, 48000.0);
    EXPECT_NEAR (fundamental, 0.75, 0.005) << "Hum level";
    // Ratios to the fundamental, not amplitudes: 0.55 of 0.75 is about 0.41 at 100 Hz.
    EXPECT_NEAR (amplitudeAt (hum, 100.0, 48000.0) / fundamental, 0.55, 0.005);
    EXPECT_NEAR (amplitudeAt (hum, 150.0, 48000.0) / fundamental, 0.3, 0.005);
    EXPECT_NEAR (amplitudeAt (hum, 200.0, 48000.0) / fundamental, 0.15, 0.005);
    EXPECT_LT (amplitudeAt (hum, 75.0, 48000.0), 0.005) << "nothing between the harmonics";
    EXPECT_LT (amplitudeAt (hum, 250.0, 48000.0), 0.005) << "no fifth harmonic";
}

TEST (NoiseGenerator, VhsLineWhineOnlyAboveFortyKilohertz)
{
    struct Case
    {
        double sampleRate;
        bool expectWhine;
    };
    // 40 kHz itself is still without the whine; the limit has to be passed. Even at 32 kHz the
    // whine's frequency lies below Nyquist, at 16 kHz, so its absence there is a real measurement.
    for (const auto& c :
         { Case{ 32000.0, false }, Case{ 40000.0, false }, Case{ 44100.0, true }, Case{ 48000.0, true } })
    {
        SCOPED_TRACE (c.sampleRate);
        NoiseGenerator generator;
        generator.prepare (c.sampleRate);
        generator.setTone (1.0f);
        // One second at whatever rate, which holds exactly 15734 cycles of the whine.
        const auto vhs = generateLeft (generator, NoiseGenerator::vhs, static_cast<int> (c.sampleRate));
        // Before the filter's loss the whine would be about 0.105. The two bounds, 0.07 and 0.03,
        // leave a gap so that neither case is a near miss.
        const double whine = amplitudeAt (vhs, 15734.0, c.sampleRate);
        // 0.03 x the VHS level 3.51, less the tone filter's loss at 15.7 kHz.
        if (c.expectWhine)
            EXPECT_GT (whine, 0.07);
        else
            EXPECT_LT (whine, 0.03);
    }
}

TEST (NoiseGenerator, TypeIndexBeyondFiveIsDust)
{
    // The first index past the known types, one far beyond and the largest int there is.
    for (int type : { 6, 42, INT_MAX })
    {
        SCOPED_TRACE (type);
        NoiseGenerator dust, other;
        dust.prepare (48000.0);
        // Both generators start from the same state, so the two seconds can be compared for exact
        // equality.
        other.prepare (48000.0);
        // Long enough for several specks (about three per second).
        EXPECT_EQ (generateLeft (other, type, 96000), generateLeft (dust, NoiseGenerator::dust, 96000));
    }
}

TEST (NoiseStage, PostRoutingTakesTheNoisePastEveryModuleToTheMasterStage)
{
    // Applied to both snapshots alike, so the master stage shapes both renders in the same way and
    // a difference can come only from the modules ahead of it. It takes its snapshot by value and
    // returns the changed copy.
    auto withMasterShaping = [] (ParamSnapshot p)
    {
        p.noiseOn = true;
        p.noiseAmt = 100.0f;
        p.noiseType = NoiseGenerator::vinyl;
        p.eqOn = true;
        p.eqLow = 300.0f;
        p.eqHigh = 4000.0f;
        p.eqTone = 40.0f;
        p.width = 150.0f;
        p.mix = 80.0f;
        p.outGain = -6.0f;
        return p;
    };
    auto everyModuleFullyOn = withMasterShaping (ParamSnapshot{});
    everyModuleFullyOn.disAmt = everyModuleFullyOn.digAmt = everyModuleFullyOn.wobAmt = 100.0f;
    everyModuleFullyOn.magAmt = everyModuleFullyOn.spaceAmt = 100.0f;
    const auto onlyNoise = withMasterShaping (framingOnlySnapshot());

    // With a silent input the noise is all there is; POST must not let any
    // module near it, PRE must.
    for (bool post : { true, false })
    {
        SCOPED_TRACE (post ? "post" : "pre");
        // Builds a new engine for each render, so the noise starts from the same state both times
        // and the two results can be subtracted.
        auto render = [post] (ParamSnapshot p)
        {
            p.noisePost = post;
            EffectEngine engine;
            prepareEngine (engine, p);
            std::vector<float> left (9600, 0.0f), right (9600, 0.0f);
            runEngine (engine, left, right);
            return left;
        };
        const auto throughModules = render (everyModuleFullyOn);
        const auto masterOnly = render (onlyNoise);

        // Within this block the name hides the helper function of the same name from
        // ModuleTestUtils.h.
        float largestDifference = 0.0f;
        for (size_t i = 0; i < masterOnly.size(); ++i)
            largestDifference = std::max (largestDifference, std::abs (throughModules[i] - masterOnly[i]));
        // Two silent renders would agree perfectly, so the noise has to be shown to be there
        // first.
        EXPECT_GT (rms (masterOnly), 1e-3);
        if (post)
            EXPECT_LT (largestDifference, 1e-6f);
        else
            EXPECT_GT (largestDifference, 1e-3f);
    }
}

TEST (NoiseGenerator, EveryTypeRepeatsExactlyWithoutAllocating)
{
    // Runs from type 0 to the last, so a type added to numTypes is covered without a change here.
    for (int type = 0; type < NoiseGenerator::numTypes; ++type)
    {
        SCOPED_TRACE (type);
        auto params = noiseOnly (100.0f);
        params.noiseType = type;
        // Partial follow and duck make the noise depend on the input's envelope too, which the
        // helper's swelling signal keeps moving. The envelope thus has to repeat exactly along
        // with the random states.
        params.noiseFollow = 40.0f;
        params.noiseDuck = 30.0f;
        expectRepeatableWithoutAllocation (params);
    }
}
