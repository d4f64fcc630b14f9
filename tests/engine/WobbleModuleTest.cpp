#include "engine/WobbleModule.h"
#include "tests/engine/ModuleTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{
constexpr double rate = 48000.0;

struct WobbleSettings
{
    float amount = 1.0f;
    float balance = 0.5f;
    float wowHz = 0.6f;
    float flutHz = 9.0f;
    float stereo = 0.0f;
    float mix = 1.0f;
};

// Runs the module over both signals in place.
void render (WobbleModule& wobble, std::vector<float>& left, std::vector<float>& right, const WobbleSettings& s)
{
    for (size_t i = 0; i < left.size(); ++i)
        wobble.process (left[i], right[i], s.amount, s.balance, s.wowHz, s.flutHz, s.stereo, s.mix);
}

// Pitch deviation in cents from the carrier, one value per rising zero
// crossing (linearly interpolated), with the time of each in samples.
std::vector<std::pair<double, double>> centsPerCycle (const std::vector<float>& signal, double carrierHz, size_t skip)
{
    std::vector<std::pair<double, double>> out;
    double lastCrossing = -1.0;
    for (size_t i = skip + 1; i < signal.size(); ++i)
    {
        if (signal[i - 1] < 0.0f && signal[i] >= 0.0f)
        {
            const double crossing = static_cast<double> (i - 1) + signal[i - 1] / (signal[i - 1] - signal[i]);
            if (lastCrossing >= 0.0)
            {
                const double frequency = rate / (crossing - lastCrossing);
                out.emplace_back (crossing, 1200.0 * std::log2 (frequency / carrierHz));
            }
            lastCrossing = crossing;
        }
    }
    return out;
}

std::vector<float> ramp (int n)
{
    std::vector<float> out (static_cast<size_t> (n));
    std::iota (out.begin(), out.end(), 0.0f);
    return out;
}
} // namespace

// Full amount, one oscillator at a time: the peak pitch deviation of every
// modulation cycle lies near the designed figure. The wander moves the
// oscillator speed (wow ±25 %, flutter ±15 %) while the depth stays computed
// from the set rate, so single cycles spread around it.
TEST (WobbleModule, FullAmountBendsThePitchByFortyFiveCentsOfWowOrFourteenOfFlutter)
{
    struct Case
    {
        const char* name;
        float balance, wowHz, flutHz;
        double modulationHz, lowestPeak, highestPeak, meanLow, meanHigh;
    };
    for (const auto& c : { Case{ "wow only", 0.0f, 1.0f, 9.0f, 1.0, 35.0, 60.0, 42.0, 54.0 },
                           Case{ "flutter only", 1.0f, 0.6f, 10.0f, 10.0, 11.0, 17.5, 13.0, 16.0 } })
    {
        SCOPED_TRACE (c.name);
        WobbleModule wobble;
        wobble.prepare (rate);
        const double carrier = 1000.0;
        const int n = static_cast<int> (20 * rate);
        auto left = sine (n, carrier, rate);
        auto right = left;
        WobbleSettings s;
        s.balance = c.balance;
        s.wowHz = c.wowHz;
        s.flutHz = c.flutHz;
        render (wobble, left, right, s);

        // Peak of |deviation| within each nominal modulation period.
        const auto cents = centsPerCycle (left, carrier, static_cast<size_t> (rate / 2));
        const double period = rate / c.modulationHz;
        std::vector<double> peaks;
        double windowStart = cents.front().first, peak = 0.0;
        for (const auto& [time, deviation] : cents)
        {
            if (time - windowStart >= period)
            {
                peaks.push_back (peak);
                windowStart = time;
                peak = 0.0;
            }
            peak = std::max (peak, std::abs (deviation));
        }
        ASSERT_GT (peaks.size(), 15u);
        const double mean = std::accumulate (peaks.begin(), peaks.end(), 0.0) / static_cast<double> (peaks.size());
        EXPECT_GT (mean, c.meanLow);
        EXPECT_LT (mean, c.meanHigh);
        for (double p : peaks)
        {
            EXPECT_GT (p, c.lowestPeak);
            EXPECT_LT (p, c.highestPeak);
        }
    }
}

TEST (WobbleModule, StereoZeroKeepsChannelsIdentical)
{
    WobbleModule wobble;
    wobble.prepare (rate);
    auto left = sine (48000, 440.0, rate);
    auto right = left;
    WobbleSettings s;
    s.stereo = 0.0f;
    render (wobble, left, right, s);
    EXPECT_EQ (left, right);
}

// At full stereo the right channel is the left channel of a twin whose
// oscillators started half a wow cycle and a third of a flutter cycle later
// (the wander is shared, so it does not tell them apart).
TEST (WobbleModule, FullStereoOffsetsTheRightPhasesByHalfAWowAndAThirdOfAFlutterCycle)
{
    WobbleModule wobble, twin;
    wobble.prepare (rate);
    twin.prepare (rate);
    twin.wowPhase = 0.5f;
    twin.flutPhase = 0.33f;

    const auto input = sine (96000, 700.0, rate);
    auto left = input, right = input;
    WobbleSettings s;
    s.wowHz = 2.0f;
    s.stereo = 1.0f;
    render (wobble, left, right, s);

    auto twinLeft = input, twinRight = input;
    s.stereo = 0.0f;
    render (twin, twinLeft, twinRight, s);

    float largestGap = 0.0f, largestDifference = 0.0f;
    for (size_t i = 0; i < input.size(); ++i)
    {
        largestGap = std::max (largestGap, std::abs (right[i] - twinLeft[i]));
        largestDifference = std::max (largestDifference, std::abs (right[i] - left[i]));
    }
    EXPECT_LT (largestGap, 1e-3f);
    EXPECT_GT (largestDifference, 0.1f) << "the channels should differ at all";
}

// Below the activity threshold or at mix 0 the module is transparent, reports
// no delay, freezes its modulation and keeps recording, so switching on reads
// recent audio.
TEST (WobbleModule, BypassPassesTheInputExactlyAndKeepsRecording)
{
    struct Case
    {
        const char* name;
        float amount, mix;
    };
    for (const auto& c : { Case{ "amount at threshold", 0.0005f, 1.0f }, Case{ "mix zero", 1.0f, 0.0f } })
    {
        SCOPED_TRACE (c.name);
        WobbleModule wobble;
        wobble.prepare (rate);
        WobbleSettings active;
        std::vector<float> warmL (1000, 0.1f), warmR (1000, 0.1f);
        render (wobble, warmL, warmR, active);
        const float wowPhase = wobble.wowPhase, flutPhase = wobble.flutPhase, wander = wobble.wander.current;

        auto left = sine (8000, 300.0, rate);
        std::vector<float> right (left.size(), 0.5f);
        const auto inLeft = left, inRight = right;
        WobbleSettings bypassed;
        bypassed.amount = c.amount;
        bypassed.mix = c.mix;
        for (size_t i = 0; i < left.size(); ++i)
        {
            wobble.process (left[i], right[i], bypassed.amount, bypassed.balance, bypassed.wowHz, bypassed.flutHz,
                            bypassed.stereo, bypassed.mix);
            ASSERT_EQ (left[i], inLeft[i]);
            ASSERT_EQ (right[i], inRight[i]);
            ASSERT_EQ (wobble.delayMs, 0.0f);
        }
        EXPECT_EQ (wobble.wowPhase, wowPhase);
        EXPECT_EQ (wobble.flutPhase, flutPhase);
        EXPECT_EQ (wobble.wander.current, wander);

        // The right line holds the steady 0.5 it recorded, not the 0.1 from before.
        float l = 0.0f, r = 0.0f;
        wobble.process (l, r, active.amount, active.balance, active.wowHz, active.flutHz, active.stereo, active.mix);
        EXPECT_NEAR (r, 0.5f, 1e-5f);
    }
}

// A ramp input turns the output into the delay actually read: output = n - delay.
TEST (WobbleModule, OverlongWowDelayIsHeldShortOfTheLineWhileTheReportedDelayIsNot)
{
    WobbleModule wobble;
    wobble.prepare (rate);
    const int mask = wobble.line[0].mask;
    ASSERT_EQ (mask, 4095);
    const float longest = static_cast<float> (mask - 4);

    const int n = static_cast<int> (14 * rate);
    auto left = ramp (n), right = ramp (n);
    WobbleSettings s;
    s.balance = 0.0f;
    s.wowHz = 0.1f;
    float largestReportedMs = 0.0f;
    int heldSamples = 0;
    for (int i = 0; i < n; ++i)
    {
        auto& l = left[static_cast<size_t> (i)];
        auto& r = right[static_cast<size_t> (i)];
        wobble.process (l, r, s.amount, s.balance, s.wowHz, s.flutHz, s.stereo, s.mix);
        const float reported = wobble.delayMs * static_cast<float> (rate) / 1000.0f;
        largestReportedMs = std::max (largestReportedMs, wobble.delayMs);
        if (i < mask)
            continue; // the line has not filled yet
        if (reported > longest)
        {
            ++heldSamples;
            ASSERT_EQ (l, static_cast<float> (i) - longest) << i;
        }
        else
            ASSERT_NEAR (l, static_cast<float> (i) - reported, 0.1f) << i;
    }
    EXPECT_GT (heldSamples, 1000);
    // About 4450 samples at the peak of the swing.
    EXPECT_GT (largestReportedMs, 4300.0f / 48.0f);
    EXPECT_LT (largestReportedMs, 4600.0f / 48.0f);
}

// The engine moves the rates with the flux drift; forcing the drift to its
// extremes shows the limits hold even for rates beyond the knob ranges.
TEST (WobbleModule, FluxKeepsTheRatesWithinTheirLimits)
{
    struct Case
    {
        float drift, wowRate, flutRate, expectedWow, expectedFlutter;
    };
    for (const auto& c : { Case{ -1.0f, 0.1f, 3.0f, 0.05f, 1.95f }, Case{ 1.0f, 3.0f, 20.0f, 4.5f, 27.0f },
                           Case{ -1.0f, 0.05f, 1.2f, 0.05f, 1.0f }, Case{ 1.0f, 5.0f, 25.0f, 6.0f, 30.0f } })
    {
        auto params = framingOnlySnapshot();
        params.wobOn = true;
        params.wobFlux = 100.0f;
        params.wowRate = c.wowRate;
        params.flutRate = c.flutRate;
        EffectEngine engine;
        prepareEngine (engine, params);
        auto& drift = engine.driftOf (ModuleId::wobble);
        drift.current = drift.target = c.drift;
        drift.countdown = 1000;
        std::vector<float> left (16, 0.0f), right (16, 0.0f);
        runEngine (engine, left, right);
        EXPECT_NEAR (engine.wowHz, c.expectedWow, 1e-5f) << c.wowRate;
        EXPECT_NEAR (engine.flutHz, c.expectedFlutter, 1e-5f) << c.flutRate;
    }
}

// Every rate sizes its lines to a power of two and stays inside them, even
// with the deepest, slowest wow and the widest stereo.
TEST (WobbleModule, LinesFitEveryRateAndTheOutputStaysBounded)
{
    struct Case
    {
        double sampleRate;
        int length;
    };
    for (const auto& c : { Case{ 1234.5678, 128 }, Case{ 8000.0, 1024 }, Case{ 44100.0, 4096 }, Case{ 48000.0, 4096 },
                           Case{ 96000.0, 8192 }, Case{ 384000.0, 32768 } })
    {
        SCOPED_TRACE (c.sampleRate);
        WobbleModule wobble;
        wobble.prepare (c.sampleRate);
        EXPECT_EQ (wobble.line[0].length(), c.length);
        EXPECT_EQ (wobble.line[1].length(), c.length);

        const int n = static_cast<int> (3 * c.sampleRate);
        auto left = sine (n, 0.05 * c.sampleRate, c.sampleRate);
        auto right = left;
        WobbleSettings s;
        s.wowHz = 0.05f;
        s.flutHz = 1.0f;
        s.stereo = 1.0f;
        render (wobble, left, right, s);
        for (size_t i = 0; i < left.size(); ++i)
        {
            ASSERT_LT (std::abs (left[i]), 0.7f) << i;
            ASSERT_LT (std::abs (right[i]), 0.7f) << i;
        }
    }
}

TEST (WobbleModule, RepeatsExactlyWithoutAllocating)
{
    auto params = framingOnlySnapshot();
    params.wobOn = true;
    params.wobStereo = 100.0f;
    // Wobbling, then at amount 0, where the lines keep recording.
    auto resting = params;
    resting.wobAmt = 0.0f;
    expectRepeatableWithoutAllocation (params, { 48000.0, 2.0, resting });

    params.wobStereo = 40.0f;
    params.wobMix = 70.0f;
    expectRepeatableWithoutAllocation (params, { 44100.0, 2.3, {} });
}
