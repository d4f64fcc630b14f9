#pragma once

#include "engine/EffectEngine.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

// The settings the engine benchmarks time, shared by the Google Benchmark
// program (Linux) and the plain timing program (every build, Windows too).
namespace bench
{
inline ParamSnapshot frameOnly()
{
    ParamSnapshot p;
    switchAllModules (p, false);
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
inline ParamSnapshot onlyModule (ModuleId id)
{
    auto p = frameWithEqOff();
    switchModule (p, id, true);
    return p;
}

// "DISTORT" -> "DistortOnly".
inline std::string onlyModuleName (ModuleId id)
{
    std::string name = describe (id).name;
    std::transform (name.begin() + 1, name.end(), name.begin() + 1, [] (unsigned char c) { return std::tolower (c); });
    return name + "Only";
}

// The frame, the whole chain, and each module alone in the order the signal
// passes them.
inline std::vector<std::pair<std::string, ParamSnapshot>> moduleScenarios()
{
    std::vector<std::pair<std::string, ParamSnapshot>> scenarios{
        { "FrameOnly", frameOnly() },
        { "FrameWithEqOff", frameWithEqOff() },
        { "FullChainDefaults", ParamSnapshot{} },
    };
    for (const auto id : signalOrder)
        scenarios.emplace_back (onlyModuleName (id), onlyModule (id));
    auto longestDecay = onlyModule (ModuleId::space);
    longestDecay.spaceDecay = 100.0f;
    scenarios.emplace_back ("SpaceOnlyLongestDecay", longestDecay);
    return scenarios;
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
