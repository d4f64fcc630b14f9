#pragma once

#include "tests/common/AllocationCounter.h"
#include "tests/engine/EngineTestUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

// Half a second of a swelling two-tone signal with a silent gap, so that
// envelope-driven behaviour moves as well.
inline std::pair<std::vector<float>, std::vector<float>> swellingTestSignal (double sampleRate = 48000.0)
{
    const int n = static_cast<int> (sampleRate / 2);
    auto left = sine (n, 220.0, sampleRate, 0.8f);
    auto right = sine (n, 1330.0, sampleRate, 0.6f);
    for (int i = 0; i < n; ++i)
    {
        const float swell = (i > n / 3 && i < n / 2) ? 0.0f : static_cast<float> (i) / static_cast<float> (n);
        left[static_cast<size_t> (i)] *= swell;
        right[static_cast<size_t> (i)] *= swell;
    }
    return { left, right };
}

// How long and at which rate expectRepeatableWithoutAllocation runs, and
// the settings it moves to halfway (a module switched off, a control swept),
// if any.
struct RepeatRun
{
    double sampleRate = 48000.0;
    double seconds = 0.5;
    std::optional<ParamSnapshot> fromHalfway;
};

// The realtime contract of a module: with `params` (normally only that module
// on), process() never touches the heap, two freshly prepared engines give
// bit-identical output, and so does the same engine after a second prepare.
inline void expectRepeatableWithoutAllocation (const ParamSnapshot& params, const RepeatRun& run = {})
{
    const auto swell = swellingTestSignal (run.sampleRate);
    const auto length = static_cast<size_t> (run.seconds * run.sampleRate);
    std::vector<float> sourceLeft (length), sourceRight (length);
    for (size_t i = 0; i < length; ++i) // the swell, repeated to the length asked
    {
        sourceLeft[i] = swell.first[i % swell.first.size()];
        sourceRight[i] = swell.second[i % swell.second.size()];
    }
    auto render = [&] (EffectEngine& engine, size_t& allocations)
    {
        prepareEngine (engine, params, run.sampleRate);
        auto left = sourceLeft, right = sourceRight;
        const size_t half = run.fromHalfway ? length / 2 : length;
        std::vector<float> laterLeft (left.begin() + static_cast<std::ptrdiff_t> (half), left.end());
        std::vector<float> laterRight (right.begin() + static_cast<std::ptrdiff_t> (half), right.end());
        left.resize (half);
        right.resize (half);
        AllocationCounter counter;
        runEngine (engine, left, right, 37);
        if (run.fromHalfway)
        {
            engine.params = *run.fromHalfway;
            runEngine (engine, laterLeft, laterRight, 37);
        }
        allocations = counter.count();
        left.insert (left.end(), laterLeft.begin(), laterLeft.end());
        right.insert (right.end(), laterRight.begin(), laterRight.end());
        return std::make_pair (left, right);
    };

    EffectEngine first, second;
    size_t firstAllocations = 0, secondAllocations = 0, againAllocations = 0;
    const auto firstRun = render (first, firstAllocations);
    const auto secondRun = render (second, secondAllocations);
    const auto againRun = render (first, againAllocations);

    EXPECT_EQ (firstRun.first.size(), length);
    EXPECT_EQ (firstAllocations + secondAllocations + againAllocations, 0u);
    EXPECT_NE (firstRun.first, sourceLeft) << "the module under test should change the signal";
    EXPECT_EQ (firstRun, secondRun) << "two prepared instances differ";
    EXPECT_EQ (firstRun, againRun) << "a second prepare does not restart the module";
}

inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b, size_t from = 0)
{
    float largest = 0.0f;
    for (size_t i = from; i < a.size(); ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}

// A module's focus split at and below 25 Hz is off, so the whole signal is
// processed; above, the band below the corner passes clean. `processBass`
// runs the module at full amount over `bass` (100 Hz at half scale, 48 kHz)
// for one case and returns the result; a processed low band must differ
// from the input by more than `processedDifference`.
struct FocusSplitCase
{
    float focusHz;
    bool lowBandClean;
};

template <typename ProcessBass>
void expectFocusSplitKeepsTheLowBandClean (ProcessBass processBass, float processedDifference)
{
    const auto bass = sine (9600, 100.0, 48000.0, 0.5f);
    for (const auto& c :
         { FocusSplitCase{ 20.0f, false }, FocusSplitCase{ 25.0f, false }, FocusSplitCase{ 2000.0f, true } })
    {
        SCOPED_TRACE (c.focusHz);
        const std::vector<float> out = processBass (c, bass);
        const float largest = largestDifference (out, bass, 2400); // past the split filter's settling
        if (c.lowBandClean)
            EXPECT_LT (largest, 0.02f);
        else
            EXPECT_GT (largest, processedDifference);
    }
}
