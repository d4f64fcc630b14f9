// Cost of the signal engine, reported per stereo sample so that figures
// compare across block sizes and machines.
#include "EffectEngine.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
ParamSnapshot frameOnly()
{
    ParamSnapshot p;
    p.noiseOn = p.wobOn = p.disOn = p.digOn = p.spaceOn = p.magOn = false;
    return p;
}

void runEngine (benchmark::State& state, const ParamSnapshot& params, double rate = 48000.0)
{
    const int block = static_cast<int> (state.range (0));
    EffectEngine engine;
    engine.params = params;
    engine.prepare (rate);

    std::vector<float> left (static_cast<size_t> (block)), right (static_cast<size_t> (block));
    for (int i = 0; i < block; ++i)
    {
        left[static_cast<size_t> (i)] = 0.3f * std::sin (0.05f * static_cast<float> (i));
        right[static_cast<size_t> (i)] = 0.3f * std::cos (0.031f * static_cast<float> (i));
    }
    const auto sourceL = left, sourceR = right;

    for (auto _ : state)
    {
        std::copy (sourceL.begin(), sourceL.end(), left.begin());
        std::copy (sourceR.begin(), sourceR.end(), right.begin());
        for (int start = 0; start < block; start += EffectEngine::maxBlockSize)
            engine.process (left.data() + start, right.data() + start,
                            std::min (EffectEngine::maxBlockSize, block - start));
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * block);
    // Seconds per stereo sample (printed with an SI prefix, e.g. "12.3n").
    state.counters["per_sample"] = benchmark::Counter (static_cast<double> (state.iterations() * block),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FrameOnly (benchmark::State& state)
{
    runEngine (state, frameOnly());
}
void BM_FrameWithEqOff (benchmark::State& state)
{
    auto p = frameOnly();
    p.eqOn = false;
    runEngine (state, p);
}
void BM_FullChainDefaults (benchmark::State& state)
{
    runEngine (state, ParamSnapshot{});
}

// One module at its default settings on top of the bare frame (EQ off);
// compare with BM_FrameWithEqOff for the module's own share.
ParamSnapshot onlyModule (bool ParamSnapshot::*moduleSwitch)
{
    auto p = frameOnly();
    p.eqOn = false;
    p.*moduleSwitch = true;
    return p;
}
void BM_NoiseOnly (benchmark::State& state)
{
    runEngine (state, onlyModule (&ParamSnapshot::noiseOn));
}
void BM_DistortOnly (benchmark::State& state)
{
    runEngine (state, onlyModule (&ParamSnapshot::disOn));
}
void BM_DigitalOnly (benchmark::State& state)
{
    runEngine (state, onlyModule (&ParamSnapshot::digOn));
}
void BM_WobbleOnly (benchmark::State& state)
{
    runEngine (state, onlyModule (&ParamSnapshot::wobOn));
}
void BM_MagneticOnly (benchmark::State& state)
{
    runEngine (state, onlyModule (&ParamSnapshot::magOn));
}
void BM_SpaceOnly (benchmark::State& state)
{
    runEngine (state, onlyModule (&ParamSnapshot::spaceOn));
}
void BM_SpaceOnlyLongestDecay (benchmark::State& state)
{
    auto p = onlyModule (&ParamSnapshot::spaceOn);
    p.spaceDecay = 100.0f;
    runEngine (state, p);
}
} // namespace

BENCHMARK (BM_FrameOnly)->Arg (64)->Arg (512);
BENCHMARK (BM_FrameWithEqOff)->Arg (64)->Arg (512);
BENCHMARK (BM_FullChainDefaults)->Arg (64)->Arg (512);
BENCHMARK (BM_NoiseOnly)->Arg (64)->Arg (512);
BENCHMARK (BM_DistortOnly)->Arg (64)->Arg (512);
BENCHMARK (BM_DigitalOnly)->Arg (64)->Arg (512);
BENCHMARK (BM_WobbleOnly)->Arg (64)->Arg (512);
BENCHMARK (BM_MagneticOnly)->Arg (64)->Arg (512);
BENCHMARK (BM_SpaceOnly)->Arg (64)->Arg (512);
BENCHMARK (BM_SpaceOnlyLongestDecay)->Arg (64)->Arg (512);
