// The contract every module keeps, checked for each module the engine lists
// (moduleDescriptions): a new module is held to it by being listed. Each runs
// alone in the engine at full amount. What a module does is its own test
// file's business; this is what none may get wrong.
#include "tests/engine/ModuleTestUtils.h"

#include "engine/ModuleDescription.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

// Test names and failures show the module's name rather than its bytes.
void PrintTo (const ModuleDescription& module, std::ostream* out)
{
    *out << module.name;
}

namespace
{
ParamSnapshot onlyAtFullAmount (const ModuleDescription& module)
{
    auto params = framingOnlySnapshot();
    switchModule (params, module.id, true);
    params.*module.amount = 100.0f;
    return params;
}

std::vector<ModuleDescription> everyModule()
{
    return { moduleDescriptions.begin(), moduleDescriptions.end() };
}

std::string nameOf (const testing::TestParamInfo<ModuleDescription>& info)
{
    return info.param.name;
}

class ModuleContract : public testing::TestWithParam<ModuleDescription>
{
};

// The swell at `rate` for `seconds`, through the module in calls of
// `callSize`, then as long again of silence.
std::pair<std::vector<float>, std::vector<float>> render (const ParamSnapshot& params, double rate, double seconds,
                                                          int callSize)
{
    const auto swell = swellingTestSignal (rate);
    const auto length = static_cast<size_t> (seconds * rate);
    std::vector<float> left (2 * length, 0.0f), right (2 * length, 0.0f);
    for (size_t i = 0; i < length; ++i)
    {
        left[i] = swell.first[i % swell.first.size()];
        right[i] = swell.second[i % swell.second.size()];
    }
    EffectEngine engine;
    prepareEngine (engine, params, rate);
    runEngine (engine, left, right, callSize);
    return { left, right };
}
} // namespace

// No allocation after prepare, the same output from two instances and from
// one prepared twice.
TEST_P (ModuleContract, RepeatsItselfWithoutTouchingTheHeap)
{
    expectRepeatableWithoutAllocation (onlyAtFullAmount (GetParam()), { 48000.0, 0.3, std::nullopt });
}

// How far a module's output may move with the size of the host's calls. The
// engine's control grid does not follow the calls, so for most the samples
// are the same; SPACE works a whole call at a time and steps its glides once
// a call, which moves its output by rounding only (about 1e-5).
float callSizeTolerance (ModuleId id)
{
    return id == ModuleId::space ? 2.0e-5f : 0.0f;
}

TEST_P (ModuleContract, GivesTheSameSoundWhateverTheCallSize)
{
    const auto params = onlyAtFullAmount (GetParam());
    const auto reference = render (params, 48000.0, 0.15, EffectEngine::maxBlockSize);
    const float tolerance = callSizeTolerance (GetParam().id);
    for (const int callSize : { 1, 7, 37, 63 })
    {
        const auto run = render (params, 48000.0, 0.15, callSize);
        if (tolerance <= 0.0f)
        {
            EXPECT_EQ (run, reference) << "calls of " << callSize;
            continue;
        }
        EXPECT_LE (largestDifference (run.first, reference.first), tolerance) << "calls of " << callSize;
        EXPECT_LE (largestDifference (run.second, reference.second), tolerance) << "calls of " << callSize;
    }
}

// Every rate a host may run at, 8 to 384 kHz: finite output within reason,
// and silence afterwards stays within reason too (nothing runs away).
TEST_P (ModuleContract, StaysFiniteAndBoundedAtEveryRate)
{
    const auto params = onlyAtFullAmount (GetParam());
    for (const double rate : { 8000.0, 11025.0, 22050.0, 44100.0, 96000.0, 192000.0, 384000.0 })
    {
        const auto [left, right] = render (params, rate, 0.1, 61);
        float largest = 0.0f, largestInSilence = 0.0f;
        bool finite = true;
        for (size_t i = 0; i < left.size(); ++i)
        {
            finite = finite && std::isfinite (left[i]) && std::isfinite (right[i]);
            const float magnitude = std::max (std::abs (left[i]), std::abs (right[i]));
            largest = std::max (largest, magnitude);
            if (i >= left.size() * 3 / 4)
                largestInSilence = std::max (largestInSilence, magnitude);
        }
        EXPECT_TRUE (finite) << rate << " Hz";
        EXPECT_LT (largest, 4.0f) << rate << " Hz";
        EXPECT_LT (largestInSilence, 1.0f) << rate << " Hz: silence afterwards";
    }
}

INSTANTIATE_TEST_SUITE_P (EveryModule, ModuleContract, testing::ValuesIn (everyModule()), nameOf);
