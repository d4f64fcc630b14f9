#include "engine/WobbleModule.h"
#include "engine/MathConstants.h"

#include "engine/EngineUnits.h"
#include "engine/SineOfFloat.h"
#include "engine/VariationSeed.h"

#include <algorithm>
#include <cmath>

namespace
{

// The longest wow at the defaults needs about 80 ms of history.
constexpr double lineSeconds = 0.08;
constexpr int lineHeadroomSamples = 8;

constexpr std::uint32_t wanderSeed = 0xBEEF01u;
constexpr double wanderGlideSeconds = 0.35;
constexpr WanderHold wanderHold{ 0.25f, 0.8f };

// One cent as a fraction of frequency: 2^(1/1200) - 1.
constexpr float centFraction = 0.000578f;
constexpr float wowCents = 45.0f;
constexpr float flutterCents = 14.0f;
// Below these speeds the depth stops growing, so slow rates cannot ask for
// ever longer delays.
constexpr float slowestWowForDepth = 0.1f;
constexpr float slowestFlutterForDepth = 1.0f;

// The wander nudges the oscillator speeds by up to ±25 % (wow) and ±15 % (flutter).
constexpr float wowSpeedWander = 0.25f;
constexpr float flutterSpeedWander = 0.15f;

// A fixed offset keeps the read clear of the write position; the base delay
// (a fraction of the swing) is also what the wander moves.
constexpr float fixedDelaySamples = 3.0f;
constexpr float baseDelayShare = 0.12f;

// Right-channel phase offsets at full stereo: half a wow cycle, a third of a flutter cycle.
constexpr float wowStereoOffset = 0.5f;
constexpr float flutterStereoOffset = 0.33f;

float wrapCycle (float phase)
{
    return phase - std::floor (phase);
}
} // namespace

void WobbleModule::prepare (double newSampleRate)
{
    prepare (newSampleRate, ownMemory);
    ownMemory.place();
}

void WobbleModule::prepare (double newSampleRate, DelayMemory& memory)
{
    if (&memory != &ownMemory)
        ownMemory.release();
    sampleRate = newSampleRate;
    const int minLength = lineHeadroomSamples + static_cast<int> (lineSeconds * sampleRate);
    for (auto& channelLine : line)
        channelLine.reserve (memory, minLength);

    wowPhase = 0.0f;
    flutPhase = 0.0f;
    reseed (0);
    wander.reset (sampleRate, wanderGlideSeconds);
    delayMs = 0.0f;
    depthInputs.forget(); // the rate is part of the depths
}

void WobbleModule::reseed (std::uint32_t variation)
{
    rng = seedFor (variation, wanderSeed);
}

void WobbleModule::updateDepths (float amount, float balance, float wowHz, float flutHz)
{
    if (! depthInputs.moved ({ amount, balance, wowHz, flutHz }))
        return;

    const float sr = static_cast<float> (sampleRate);
    const float wowWeight = lowSideWeight (balance);
    const float flutWeight = highSideWeight (balance);
    // A sinusoidal delay of peak depth D samples at f Hz shifts the pitch by at
    // most 2π·f·D / sampleRate, so these depths give the wanted cents.
    wowDepth = amount * wowCents * wowWeight * centFraction * sr / (std::max (slowestWowForDepth, wowHz) * twoPiFloat);
    flutDepth = amount * flutterCents * flutWeight * centFraction * sr /
                (std::max (slowestFlutterForDepth, flutHz) * twoPiFloat);
}

void WobbleModule::modulateAhead (int count, float wowHz, float flutHz, float stereo, float* delayLeft,
                                  float* delayRight)
{
    const float sr = static_cast<float> (sampleRate);
    const float base = baseDelayShare * (wowDepth + flutDepth);
    auto delayFor = [&] (float wowCycle, float flutCycle, float drift)
    {
        return fixedDelaySamples + base + wowDepth * (1.0f + modulationSine (twoPiFloat * wowCycle)) +
               flutDepth * (1.0f + modulationSine (twoPiFloat * flutCycle)) + base * drift;
    };
    for (int i = 0; i < count; ++i)
    {
        const float drift = wander.advance (rng, wanderHold, sr);

        flutPhase += (1.0f + flutterSpeedWander * drift) * flutHz / sr;
        if (flutPhase >= 1.0f)
            flutPhase -= 1.0f;
        wowPhase += (1.0f + wowSpeedWander * drift) * wowHz / sr;
        if (wowPhase >= 1.0f)
            wowPhase -= 1.0f;

        delayLeft[i] = delayFor (wowPhase, flutPhase, drift);
        delayRight[i] = delayFor (wrapCycle (wowPhase + wowStereoOffset * stereo),
                                  wrapCycle (flutPhase + flutterStereoOffset * stereo), drift);
    }
}

void WobbleModule::process (float* left, float* right, int count, float amount, float balance, float wowHz,
                            float flutHz, float stereo, float mix)
{
    if (amount <= activeThreshold || mix <= 0.0f)
    {
        // Bypassed: keep recording, leave the signal and the modulation where they are.
        for (int i = 0; i < count; ++i)
        {
            line[0].push (left[i]);
            line[1].push (right[i]);
        }
        delayMs = 0.0f;
        return;
    }

    updateDepths (amount, balance, wowHz, flutHz);
    for (int start = 0; start < count; start += modulationBlock)
    {
        const int n = std::min (modulationBlock, count - start);
        float delayLeft[modulationBlock], delayRight[modulationBlock];
        modulateAhead (n, wowHz, flutHz, stereo, delayLeft, delayRight);

        float* l = left + start;
        float* r = right + start;
        int i = 0;
        // Two samples of both channels in four lanes. Both samples go in
        // first: a read reaches back at least two samples, so the first
        // sample's read never sees the second's input, and the second's
        // sees the first's, as one sample after another would.
        const int mask = line[0].mask; // both lines are as long, and written together
        const Lanes4 longestDelay = Lanes4::fill (static_cast<float> (mask - 4));
        for (; i + 2 <= n; i += 2)
        {
            const int write = line[0].write;
            line[0].push (l[i]);
            line[1].push (r[i]);
            line[0].push (l[i + 1]);
            line[1].push (r[i + 1]);
            const float delays[4] = { delayLeft[i], delayRight[i], delayLeft[i + 1], delayRight[i + 1] };
            const LagrangeLanes lanes{ { line[0].samples, line[1].samples, line[0].samples, line[1].samples },
                                       { mask, mask, mask, mask },
                                       { write, write, write + 1, write + 1 } };
            float wet[4];
            lanes.read (Lanes4::load (delays), longestDelay).store (wet);
            l[i] += mix * (wet[0] - l[i]);
            r[i] += mix * (wet[1] - r[i]);
            l[i + 1] += mix * (wet[2] - l[i + 1]);
            r[i + 1] += mix * (wet[3] - r[i + 1]);
        }
        for (; i < n; ++i)
        {
            const float wetLeft = line[0].read (delayLeft[i]);
            const float wetRight = line[1].read (delayRight[i]);
            line[0].push (l[i]);
            line[1].push (r[i]);
            l[i] += mix * (wetLeft - l[i]);
            r[i] += mix * (wetRight - r[i]);
        }
        // The editor shows the delay the modulation asks for, even where the line holds it short.
        delayMs = delayLeft[n - 1] * 1000.0f / static_cast<float> (sampleRate);
    }
}
