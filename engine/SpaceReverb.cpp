#include "engine/SpaceReverb.h"
#include "engine/EngineUnits.h"

#include "engine/FilterCorner.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr double longestPredelaySeconds = 0.25; // the knob stops at 200 ms
constexpr int predelayHeadroomSamples = 8;
constexpr float shortestPredelaySamples = 2.0f; // the interpolated read needs two samples

// Decay knob 0 … 1: T60 from 0.3 s to 6 s and a room size from 0.5 to 1.5.
constexpr float shortestDecaySeconds = 0.3f;
constexpr float decayRange = 20.0f;
constexpr float smallestSize = 0.5f;
constexpr float largestSize = smallestSize + 1.0f; // at decay 1, the lines' longest
constexpr float dampingRatio = 0.45f;
constexpr float earlyLevel = 0.4f;
constexpr float modulationDepth = 0.3f;
constexpr float preparedSize = 0.9f;
constexpr float preparedDecaySeconds = 1.5f;
constexpr float preparedWidth = 0.7f;

constexpr float focusTolerance = 0.002f;
constexpr float openLowPassHz = 20000.0f;
constexpr float darkestLowPassHz = 400.0f;
constexpr float openHighPassHz = 20.0f;
constexpr float thinnestHighPassExtraHz = 1800.0f; // 20 + 1800 = 1820 Hz at full focus
} // namespace

float spaceDecaySeconds (float decayNorm)
{
    return shortestDecaySeconds * std::pow (decayRange, decayNorm);
}

void SpaceReverb::prepare (double newSampleRate)
{
    prepare (newSampleRate, ownMemory);
    ownMemory.place();
}

void SpaceReverb::prepare (double newSampleRate, DelayMemory& memory)
{
    if (&memory != &ownMemory)
        ownMemory.release();
    sampleRate = newSampleRate;
    // The input passes the predelay first, then the tank.
    for (auto& channelLine : preLine)
        channelLine.reserve (memory, predelayHeadroomSamples + static_cast<int> (longestPredelaySeconds * sampleRate));
    tank.prepare (sampleRate, largestSize, memory);
    tank.setParameters (preparedSize, preparedDecaySeconds, dampingRatio, earlyLevel, modulationDepth, preparedWidth,
                        true);
    // Inactive until the first control tick says otherwise.
    tank.setActive (false, 0.0f);

    for (int ch = 0; ch < 2; ++ch)
        focusLpState[ch] = focusHpState[ch] = 0.0f;
    setFocus (0.0f);
    predelaySamples = shortestPredelaySamples;
}

void SpaceReverb::updateControl (float amount, float decayNorm, float stereo, float predelayMs, float focusValue)
{
    const float t60 = decaySeconds.of (decayNorm, spaceDecaySeconds);
    tank.setParameters (smallestSize + decayNorm, t60, dampingRatio, earlyLevel, modulationDepth, stereo, false);
    active = amount > activeThreshold;
    tank.setActive (active, amount);
    predelaySamples = std::max (shortestPredelaySamples, predelayMs * 0.001f * static_cast<float> (sampleRate));
    if (std::abs (focusValue - focus) > focusTolerance)
        setFocus (focusValue);
}

void SpaceReverb::setFocus (float focusValue)
{
    focus = focusValue;
    const float darkness = (focusValue + 1.0f) * (focusValue + 1.0f);
    const float lowPassHz =
        focusValue >= 0.0f ? openLowPassHz : darkestLowPassHz + (openLowPassHz - darkestLowPassHz) * darkness;
    const float thinness = focusValue * focusValue;
    const float highPassHz = focusValue <= 0.0f ? openHighPassHz : openHighPassHz + thinnestHighPassExtraHz * thinness;
    focusLpCoef = onePoleCornerCoefficient (lowPassHz, sampleRate);
    focusHpCoef = onePoleCornerCoefficient (highPassHz, sampleRate);
}

void SpaceReverb::process (float* left, float* right, int n)
{
    if (active)
        idleCount = 0;
    else
        idleCount = idleCount > INT_MAX - n ? INT_MAX : idleCount + n;

    if (idleCount > static_cast<int> (sampleRate))
    {
        // Long idle: keep the predelay current and nothing else.
        for (int i = 0; i < n; ++i)
        {
            preLine[0].push (left[i]);
            preLine[1].push (right[i]);
        }
        return;
    }

    for (int start = 0; start < n; start += scratchSize)
        processChunk (left + start, right + start, std::min (scratchSize, n - start));
}

void SpaceReverb::processChunk (float* left, float* right, int n)
{
    // The predelay lines hear only the input, and their delay holds still
    // through a chunk: the chunk goes in first and is read back four samples
    // at a time, unless the delay is so long that the chunk would write over
    // points it still reads.
    float delayed[2][scratchSize];
    for (int ch = 0; ch < 2; ++ch)
    {
        DelayRing& line = preLine[ch];
        const DelaySplit split = splitDelay (predelaySamples, line.mask);
        const float* input = ch == 0 ? left : right;
        if (split.whole + n + 3 > line.mask)
        {
            for (int i = 0; i < n; ++i)
            {
                delayed[ch][i] = line.read (predelaySamples);
                line.push (input[i]);
            }
            continue;
        }
        const int firstWrite = line.write;
        for (int i = 0; i < n; ++i)
            line.push (input[i]);
        int i = 0;
        for (; i + 4 <= n; i += 4)
            readLagrangeFour (line.samples, line.mask, firstWrite + i, split).store (delayed[ch] + i);
        for (; i < n; ++i)
            delayed[ch][i] = readLagrange (line.samples, line.mask, firstWrite + i, predelaySamples);
    }

    // Both channels' focus filters in one pass, their states held locally:
    // two independent chains side by side run in the time of one.
    float lowLeft = focusLpState[0], highLeft = focusHpState[0];
    float lowRight = focusLpState[1], highRight = focusHpState[1];
    for (int i = 0; i < n; ++i)
    {
        lowLeft += (delayed[0][i] - lowLeft) * focusLpCoef;
        lowRight += (delayed[1][i] - lowRight) * focusLpCoef;
        highLeft += (lowLeft - highLeft) * focusHpCoef;
        highRight += (lowRight - highRight) * focusHpCoef;
        scratchIn[0][i] = lowLeft - highLeft;
        scratchIn[1][i] = lowRight - highRight;
    }
    focusLpState[0] = lowLeft;
    focusHpState[0] = highLeft;
    focusLpState[1] = lowRight;
    focusHpState[1] = highRight;

    tank.process (scratchIn[0], scratchIn[1], scratchWet[0], scratchWet[1], n);

    for (int i = 0; i < n; ++i)
    {
        left[i] += scratchWet[0][i];
        right[i] += scratchWet[1][i];
    }
}
