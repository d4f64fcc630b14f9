#pragma once

#include "AllocationCounter.h"
#include "EngineTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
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

// The realtime contract of a module: with `params` (normally only that module
// on), process() never touches the heap, two freshly prepared engines give
// bit-identical output, and so does the same engine after a second prepare.
inline void expectRepeatableWithoutAllocation (const ParamSnapshot& params)
{
    const auto source = swellingTestSignal();
    auto render = [&] (EffectEngine& engine, size_t& allocations)
    {
        prepareEngine (engine, params);
        auto left = source.first, right = source.second;
        AllocationCounter counter;
        runEngine (engine, left, right, 37);
        allocations = counter.count();
        return std::make_pair (left, right);
    };

    EffectEngine first, second;
    size_t firstAllocations = 0, secondAllocations = 0, againAllocations = 0;
    const auto firstRun = render (first, firstAllocations);
    const auto secondRun = render (second, secondAllocations);
    const auto againRun = render (first, againAllocations);

    EXPECT_EQ (firstAllocations + secondAllocations + againAllocations, 0u);
    EXPECT_NE (firstRun.first, source.first) << "the module under test should change the signal";
    EXPECT_EQ (firstRun, secondRun) << "two prepared instances differ";
    EXPECT_EQ (firstRun, againRun) << "a second prepare does not restart the module";
}
