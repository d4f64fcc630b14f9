#pragma once

#include "engine/EffectEngine.h"
#include "engine/MathConstants.h"

#include <vector>

// A snapshot with every module and the EQ switched off: the engine is then a
// plain gain/width/mix stage, which isolates the frame under test.
inline ParamSnapshot framingOnlySnapshot()
{
    ParamSnapshot p;
    switchAllModules (p, false);
    p.eqOn = false;
    return p;
}

inline void prepareEngine (EffectEngine& engine, const ParamSnapshot& params, double sampleRate = 48000.0)
{
    engine.params = params;
    engine.prepare (sampleRate);
}

// Runs the engine over whole signals in calls of `callSize` samples.
inline void runEngine (EffectEngine& engine, std::vector<float>& left, std::vector<float>& right, int callSize = 64)
{
    const int total = static_cast<int> (left.size());
    for (int start = 0; start < total; start += callSize)
    {
        const int n = std::min (callSize, total - start);
        engine.process (left.data() + start, right.data() + start, n);
    }
}

inline std::vector<float> sine (int n, double frequency, double sampleRate, float amplitude = 0.5f)
{
    std::vector<float> out (static_cast<size_t> (n));
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t> (i)] = amplitude * static_cast<float> (std::sin (twoPi * frequency * i / sampleRate));
    return out;
}
