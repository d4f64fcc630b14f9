#pragma once

#include "engine/EffectEngine.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

// The settings the engine benchmarks time, shared by the Google Benchmark
// program (Linux) and the plain timing program (every build, Windows too).
namespace bench
{
inline ParamSnapshot frameOnly()
{
    ParamSnapshot p;
    p.noiseOn = p.wobOn = p.disOn = p.digOn = p.spaceOn = p.magOn = false;
    return p;
}

inline ParamSnapshot frameWithEqOff()
{
    auto p = frameOnly();
    p.eqOn = false;
    return p;
}

// One module at its default settings on top of the bare frame (EQ off);
// compare with frameWithEqOff for the module's own share.
inline ParamSnapshot onlyModule (bool ParamSnapshot::*moduleSwitch)
{
    auto p = frameWithEqOff();
    p.*moduleSwitch = true;
    return p;
}

inline std::vector<std::pair<const char*, ParamSnapshot>> moduleScenarios()
{
    auto longestDecay = onlyModule (&ParamSnapshot::spaceOn);
    longestDecay.spaceDecay = 100.0f;
    return {
        { "FrameOnly", frameOnly() },
        { "FrameWithEqOff", frameWithEqOff() },
        { "FullChainDefaults", ParamSnapshot{} },
        { "NoiseOnly", onlyModule (&ParamSnapshot::noiseOn) },
        { "DistortOnly", onlyModule (&ParamSnapshot::disOn) },
        { "DigitalOnly", onlyModule (&ParamSnapshot::digOn) },
        { "WobbleOnly", onlyModule (&ParamSnapshot::wobOn) },
        { "MagneticOnly", onlyModule (&ParamSnapshot::magOn) },
        { "SpaceOnly", onlyModule (&ParamSnapshot::spaceOn) },
        { "SpaceOnlyLongestDecay", longestDecay },
    };
}

// The benchmark input: two unrelated tones at -10 dBFS.
inline void fillInput (std::vector<float>& left, std::vector<float>& right)
{
    for (size_t i = 0; i < left.size(); ++i)
    {
        left[i] = 0.3f * std::sin (0.05f * static_cast<float> (i));
        right[i] = 0.3f * std::cos (0.031f * static_cast<float> (i));
    }
}

// A prepared engine with one host block of input, fed the same block again
// on every run.
struct EngineRun
{
    EffectEngine engine;
    int block;
    std::vector<float> left, right, sourceL, sourceR;

    EngineRun (const ParamSnapshot& params, int blockSize, double rate = 48000.0)
        : block (blockSize), left (static_cast<size_t> (blockSize)), right (static_cast<size_t> (blockSize))
    {
        engine.params = params;
        engine.prepare (rate);
        fillInput (left, right);
        sourceL = left;
        sourceR = right;
    }

    // One host block, in engine calls of at most their largest size.
    void run()
    {
        std::copy (sourceL.begin(), sourceL.end(), left.begin());
        std::copy (sourceR.begin(), sourceR.end(), right.begin());
        for (int start = 0; start < block; start += EffectEngine::maxBlockSize)
            engine.process (left.data() + start, right.data() + start,
                            std::min (EffectEngine::maxBlockSize, block - start));
    }
};
} // namespace bench
