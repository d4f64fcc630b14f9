#include "engine/ReverbTank.h"
#include "engine/MathConstants.h"

#include "engine/ExactlyEqual.h"
#include "engine/FloatLanes.h"
#include "engine/FractionalDelay.h"
#include "engine/SineOfFloat.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

constexpr double lineBaseMs[ReverbTank::numLines] = { 29.7, 37.1, 41.1, 43.7, 53.3, 61.7, 71.3, 79.9 };
constexpr float modulationHz[ReverbTank::numLines] = { 0.31f, 0.43f, 0.53f, 0.67f, 0.79f, 0.89f, 1.03f, 1.19f };

// Diffuser lengths in tenths of a millisecond; the right chain is two samples longer.
constexpr int diffuserTenthsMs[2][ReverbTank::numDiffuserStages] = { { 51, 79, 113, 161 }, { 47, 73, 127, 149 } };
constexpr float diffuserGains[ReverbTank::numDiffuserStages] = { 0.62f, 0.62f, 0.5f, 0.5f };
constexpr int minDiffuserLength = 8;

constexpr int numEarlyTaps = 6;
// Both channels' taps in a row, four to a lane group: left 1-4, left 5-6 with
// right 1-2, right 3-6.
constexpr int numEarlyGroups = 3;
constexpr float earlyTapMsInLanes[2 * numEarlyTaps] = { 7.3f, 13.1f, 19.7f, 27.3f, 37.9f, 47.3f,
                                                        9.1f, 15.7f, 23.3f, 31.1f, 41.3f, 53.9f };
constexpr float earlyTapGainsInLanes[2 * numEarlyTaps] = { 0.7f, -0.55f, 0.45f, -0.35f, 0.28f, -0.2f,
                                                           0.7f, -0.55f, 0.45f, -0.35f, 0.28f, -0.2f };

// Each line's length covers its base delay at the largest size plus the modulation.
constexpr double modulationHeadroomSeconds = 0.004;
constexpr int lineHeadroomSamples = 24;
constexpr int earlyLineHeadroomSamples = 16;

// Glide time constants, seconds.
constexpr double sizeGlide = 0.12, decayGlide = 0.08, dampingGlide = 0.08, earlyGlide = 0.04, depthGlide = 0.08,
                 widthGlide = 0.04, inputGlide = 0.025, wetGlide = 0.025, killGlide = 0.06;

constexpr float minSize = 0.3f, maxSize = 2.2f;
constexpr float minDecaySeconds = 0.1f, maxDecaySeconds = 12.0f;
constexpr float minDampingRatio = 0.1f, maxDampingRatio = 1.0f;

// Damping design: a switched-off tank decays in 0.12 s; the high-frequency
// T60 is never shorter than 50 ms; the reference frequency is 5 kHz.
constexpr double killedDecaySeconds = 0.12;
constexpr double shortestHighDecaySeconds = 0.05;
constexpr double dampingReferenceHz = 5000.0;
constexpr double highestCornerFraction = 0.45;
constexpr double undampedPowerRatio = 0.9999;
constexpr double maxDampingPole = 0.98;

// How far the early taps reach at a size: 0.72 at the smallest, 1.48 at the largest.
float earlyTapScaleAt (float size)
{
    return 0.6f + 0.4f * size;
}

// Points past the end of each network line that repeat its first ones.
constexpr int networkGuard = 3;

constexpr float modDepthScale = 0.00025f; // modulation depth 1 is 0.25 ms at size 1.25
constexpr float injectionGain = 0.35f;
constexpr float householderShare = 0.25f; // 2 / numLines
constexpr float networkOutputGain = 1.6f;
constexpr float earlyMix = 0.5f;

} // namespace

void ReverbTank::prepare (double newSampleRate)
{
    prepare (newSampleRate, maxSize, ownMemory);
    ownMemory.place();
}

void ReverbTank::prepare (double newSampleRate, float newLargestSize, DelayMemory& memory)
{
    if (&memory != &ownMemory)
        ownMemory.release();
    sampleRate = newSampleRate;
    largestSize = std::clamp (newLargestSize, minSize, maxSize);
    const float sr = static_cast<float> (sampleRate);

    // In the order a chunk walks them: the early-reflection line, the
    // diffusers, the network. Each is as long as the largest size needs.
    const float longestTapMs = *std::max_element (std::begin (earlyTapMsInLanes), std::end (earlyTapMsInLanes));
    erLine.reserve (memory, earlyLineHeadroomSamples + chunkSize +
                                static_cast<int> (longestTapMs * static_cast<double> (earlyTapScaleAt (largestSize)) *
                                                  sampleRate / 1000.0));

    for (int chain = 0; chain < 2; ++chain)
        for (int stage = 0; stage < numDiffuserStages; ++stage)
        {
            auto& allpass = diffuser[chain][stage];
            allpass.length = std::max (minDiffuserLength, 2 * chain + static_cast<int> (diffuserTenthsMs[chain][stage] *
                                                                                        sampleRate / 10000.0));
            allpass.index = 0;
            allpass.gain = diffuserGains[stage];
            memory.reserve (allpass.buffer, allpass.length);
        }

    networkWrite = 0;
    networkMask = 0;
    for (int k = 0; k < numLines; ++k)
    {
        // Three points past the end repeat the first three, so four
        // consecutive points can be read from any position without a wrap.
        line[k].reserve (memory,
                         lineHeadroomSamples + static_cast<int> (lineBaseMs[k] * largestSize * sampleRate / 1000.0) +
                             static_cast<int> (modulationHeadroomSeconds * sampleRate),
                         networkGuard);
        networkMask = std::max (networkMask, line[k].mask);
        modStep[k] = modulationHz[k] / sr;
        lineDelayAtUnitSize[k] = static_cast<float> (lineBaseMs[k]) * 0.001f * sr;
    }
    dampingReferenceCosine =
        std::cos (twoPi * std::min (highestCornerFraction * sampleRate, dampingReferenceHz) / sampleRate);

    size.coefficient = OnePole::coefficientFor (sampleRate, sizeGlide);
    decay.coefficient = OnePole::coefficientFor (sampleRate, decayGlide);
    dampingRatio.coefficient = OnePole::coefficientFor (sampleRate, dampingGlide);
    earlyLevel.coefficient = OnePole::coefficientFor (sampleRate, earlyGlide);
    modDepth.coefficient = OnePole::coefficientFor (sampleRate, depthGlide);
    width.coefficient = OnePole::coefficientFor (sampleRate, widthGlide);
    inputGain.coefficient = OnePole::coefficientFor (sampleRate, inputGlide);
    wetGain.coefficient = OnePole::coefficientFor (sampleRate, wetGlide);
    kill.coefficient = OnePole::coefficientFor (sampleRate, killGlide);

    setParameters (1.0f, 1.5f, 0.5f, 0.3f, 0.6f, 1.0f, true);
    for (auto* silent : { &inputGain, &wetGain, &kill })
        silent->current = silent->target = 0.0f;
    // The lines are silent once their memory is placed.
    for (int k = 0; k < numLines; ++k)
    {
        dampState[k] = 0.0f;
        modPhase[k] = static_cast<float> (k) / numLines;
    }
    updateDamping();
}

void ReverbTank::setParameters (float newSize, float newDecay, float newDampingRatio, float newEarlyLevel,
                                float newModDepth, float newWidth, bool immediate)
{
    size.target = std::clamp (newSize, minSize, largestSize);
    decay.target = std::clamp (newDecay, minDecaySeconds, maxDecaySeconds);
    dampingRatio.target = std::clamp (newDampingRatio, minDampingRatio, maxDampingRatio);
    earlyLevel.target = newEarlyLevel;
    modDepth.target = newModDepth;
    width.target = newWidth;
    if (immediate)
        for (auto* parameter : { &size, &decay, &dampingRatio, &earlyLevel, &modDepth, &width })
            parameter->current = parameter->target;
}

void ReverbTank::setActive (bool active, float amount)
{
    inputGain.target = active ? 1.0f : 0.0f;
    wetGain.target = active ? std::clamp (amount, 0.0f, 1.0f) : 0.0f;
    kill.target = active ? 0.0f : 1.0f;
}

void ReverbTank::updateDamping()
{
    dampedFor.forget();
    refreshDamping();
}

void ReverbTank::refreshDamping()
{
    if (! dampedFor.moved ({ size.current, decay.current, dampingRatio.current, kill.current }))
        return;

    const double killNow = kill.current;
    const double t60 = decay.current * (1.0 - killNow) + killedDecaySeconds * killNow;
    const double highT60 = std::max (shortestHighDecaySeconds, dampingRatio.current * t60);
    const double c = dampingReferenceCosine;

    for (int k = 0; k < numLines; ++k)
    {
        const double delaySamples = lineBaseMs[k] * 0.001 * sampleRate * size.current;
        // Loop gain for a 60 dB decay in t60.
        const double loopGain = std::pow (10.0, -3.0 * delaySamples / (sampleRate * t60));
        // Power ratio, reference frequency against DC, that shortens the decay there to highT60.
        const double amplitudeRatio = std::pow (10.0, -3.0 * delaySamples / sampleRate * (1.0 / highT60 - 1.0 / t60));
        const double q = amplitudeRatio * amplitudeRatio;

        // The one-pole low-pass whose power gain at the reference frequency is q.
        double pole = 0.0;
        if (q < undampedPowerRatio)
        {
            const double a = 1.0 - q;
            const double b = 1.0 - q * c;
            pole = (b - std::sqrt (std::max (0.0, b * b - a * a))) / a;
        }
        pole = std::clamp (pole, 0.0, maxDampingPole);
        dampPole[k] = static_cast<float> (pole);
        dampCoef[k] = static_cast<float> ((1.0 - pole) * loopGain);
    }
}

void ReverbTank::readEarly (float tapScale, int write, float& earlyL, float& earlyR) const
{
    const float* ring = erLine.samples;
    const LagrangeLanes taps{ { ring, ring, ring, ring },
                              { erLine.mask, erLine.mask, erLine.mask, erLine.mask },
                              { write, write, write, write } };
    const float longest = static_cast<float> (erLine.mask - 4);
    Lanes4 weighted[numEarlyGroups];
    for (int g = 0; g < numEarlyGroups; ++g)
    {
        const Lanes4 delay = Lanes4::load (earlyTapMsInLanes + 4 * g) * Lanes4::fill (tapScale);
        weighted[g] = taps.read (delay, Lanes4::fill (longest)) * Lanes4::load (earlyTapGainsInLanes + 4 * g);
    }
    // The middle group holds two left taps, then two right ones.
    constexpr float leftPair[4] = { 1.0f, 1.0f, 0.0f, 0.0f };
    constexpr float rightPair[4] = { 0.0f, 0.0f, 1.0f, 1.0f };
    earlyL = (weighted[0] + weighted[1] * Lanes4::load (leftPair)).sum();
    earlyR = (weighted[2] + weighted[1] * Lanes4::load (rightPair)).sum();
}

void ReverbTank::readEarlyResting (float tapScale, int firstWrite, int count, float* earlyL, float* earlyR) const
{
    constexpr int numTaps = 2 * numEarlyTaps;
    const float* ring = erLine.samples;
    const int mask = erLine.mask;
    const float longest = static_cast<float> (mask - 4);

    // Every tap's delay, clamped and split exactly as readEarly does it.
    DelaySplit delays[numTaps];
    for (int g = 0; g < numEarlyGroups; ++g)
    {
        const Lanes4 delay = Lanes4::load (earlyTapMsInLanes + 4 * g) * Lanes4::fill (tapScale);
        int whole[4];
        float fraction[4];
        LagrangeLanes::split (delay, Lanes4::fill (longest), whole).store (fraction);
        for (int j = 0; j < 4; ++j)
            delays[4 * g + j] = { whole[j], fraction[j] };
    }

    for (int n = 0; n < count; n += 4)
    {
        // Lane i of each tap is sample n + i.
        Lanes4 tap[numTaps];
        for (int t = 0; t < numTaps; ++t)
            tap[t] = readLagrangeFour (ring, mask, firstWrite + n, delays[t]) * Lanes4::fill (earlyTapGainsInLanes[t]);
        // Summed in the order of readEarly's lane sums, so the results are the same to the bit.
        const Lanes4 left = ((tap[0] + tap[4]) + tap[2]) + ((tap[1] + tap[5]) + tap[3]);
        const Lanes4 right = (tap[8] + (tap[10] + tap[6])) + (tap[9] + (tap[11] + tap[7]));
        left.store (earlyL + n);
        right.store (earlyR + n);
    }
}

void ReverbTank::AllpassStage::process (float* x, int count)
{
    float* const data = buffer;
    const Lanes4 gains = Lanes4::fill (gain);
    for (int done = 0; done < count;)
    {
        const int run = std::min (count - done, length - index);
        float* in = x + done;
        float* stored = data + index;
        int i = 0;
        for (; i + 4 <= run; i += 4)
        {
            const Lanes4 input = Lanes4::load (in + i);
            const Lanes4 t = Lanes4::load (stored + i) - gains * input;
            (input + gains * t).store (stored + i);
            t.store (in + i);
        }
        index += i;
        if (index == length)
            index = 0;
        for (; i < run; ++i) // the last few, one at a time; process moves the index on
            in[i] = process (in[i]);
        done += run;
    }
}

void ReverbTank::writeAndReadEarly (const float* inLeft, const float* inRight, int count, float* inputL, float* inputR,
                                    float* earlyL, float* earlyR)
{
    const float sr = static_cast<float> (sampleRate);
    float* ring = erLine.samples;
    const int mask = erLine.mask;
    const int firstWrite = erLine.write;

    // The input fade and the size glide, advanced as the network's loop will advance them.
    OnePole inputAhead = inputGain, sizeAhead = size;
    float tapScale[chunkSize];
    bool resting = true;
    for (int n = 0; n < count; ++n)
    {
        inputAhead.advance();
        sizeAhead.advance();
        const float xL = inputAhead.current * inLeft[n];
        const float xR = inputAhead.current * inRight[n];
        inputL[n] = xL;
        inputR[n] = xR;
        ring[(firstWrite + n) & mask] = 0.5f * (xL + xR);
        tapScale[n] = earlyTapScaleAt (sizeAhead.current) * 0.001f * sr;
        resting = resting && exactlyEqual (tapScale[n], tapScale[0]);
    }
    erLine.write = (firstWrite + count) & mask;

    // The line holds the longest tap at the largest size plus a chunk, so no
    // point a tap reads has been overwritten by the samples written ahead of it.
    const int sideBySide = resting ? count & ~3 : 0;
    if (sideBySide > 0)
        readEarlyResting (tapScale[0], firstWrite, sideBySide, earlyL, earlyR);
    for (int n = sideBySide; n < count; ++n)
        readEarly (tapScale[n], (firstWrite + n) & mask, earlyL[n], earlyR[n]);
}

void ReverbTank::modulationSines (int count, float (*sine)[numLines])
{
    constexpr int groups = numLines / 4;
    Lanes4 phase[groups], step[groups];
    for (int g = 0; g < groups; ++g)
    {
        phase[g] = Lanes4::load (modPhase + 4 * g);
        step[g] = Lanes4::load (modStep + 4 * g);
    }
    for (int n = 0; n < count; ++n)
        for (int g = 0; g < groups; ++g)
        {
            phase[g] = subtractWhereAtLeast (phase[g] + step[g], 1.0f, 1.0f);
            phase[g].store (sine[n] + 4 * g);
        }
    for (int g = 0; g < groups; ++g)
        phase[g].store (modPhase + 4 * g);
    // The whole chunk's sines in one go, in lanes.
    sinesOfCycles (sine[0], count * numLines);
}

void ReverbTank::workAhead (const float* inLeft, const float* inRight, int count, ChunkAhead& ahead)
{
    writeAndReadEarly (inLeft, inRight, count, ahead.diffusedL, ahead.diffusedR, ahead.earlyL, ahead.earlyR);
    for (int stage = 0; stage < numDiffuserStages; ++stage)
    {
        diffuser[0][stage].process (ahead.diffusedL, count);
        diffuser[1][stage].process (ahead.diffusedR, count);
    }
    modulationSines (count, ahead.sine);
}

void ReverbTank::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count)
{
    if (inRight == nullptr)
        inRight = inLeft;
    for (int start = 0; start < count; start += chunkSize)
        processChunk (inLeft + start, inRight + start, outLeft + start, outRight + start,
                      std::min (chunkSize, count - start));
}

void ReverbTank::processChunk (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count)
{
    ChunkAhead ahead;
    workAhead (inLeft, inRight, count, ahead);

    const float sr = static_cast<float> (sampleRate);
    constexpr int groups = numLines / 4;
    // Each line's delay is held inside its own ring, as readLagrange holds it.
    Lanes4 longestDelay[groups];
    for (int g = 0; g < groups; ++g)
    {
        const float longest[4] = { static_cast<float> (line[4 * g].mask - 4),
                                   static_cast<float> (line[4 * g + 1].mask - 4),
                                   static_cast<float> (line[4 * g + 2].mask - 4),
                                   static_cast<float> (line[4 * g + 3].mask - 4) };
        longestDelay[g] = Lanes4::load (longest);
    }
    // The glides still moving: the targets hold through the chunk, so one
    // that rests now rests to its end.
    OnePole* moving[9];
    int numMoving = 0;
    for (auto* glide : { &size, &decay, &dampingRatio, &earlyLevel, &modDepth, &width, &inputGain, &wetGain, &kill })
        if (! glide->resting())
            moving[numMoving++] = glide;
    float* rings[numLines];
    int masks[numLines];
    for (int k = 0; k < numLines; ++k)
    {
        rings[k] = line[k].samples;
        masks[k] = line[k].mask;
    }
    // One write count for all lines, wrapped at the longest; a shorter
    // line's ring length divides it, so each takes its position by its mask.
    int write = networkWrite;
    for (int n = 0; n < count; ++n)
    {
        if (n % dampingInterval == 0)
            refreshDamping();

        for (int m = 0; m < numMoving; ++m)
            moving[m]->advance();

        // The eight lines as two groups of four lanes.
        const Lanes4 depthSamples = Lanes4::fill (modDepth.current * modDepthScale * sr * (0.4f * size.current + 0.5f));
        const Lanes4 sizeNow = Lanes4::fill (size.current);
        Lanes4 y[groups];
        for (int g = 0; g < groups; ++g)
        {
            const Lanes4 delay = Lanes4::load (ahead.sine[n] + 4 * g) * depthSamples +
                                 Lanes4::load (lineDelayAtUnitSize + 4 * g) * sizeNow;
            const Lanes4 r = LagrangeLanes::readGuarded (rings + 4 * g, masks + 4 * g, write, delay, longestDelay[g]);
            y[g] = Lanes4::load (dampCoef + 4 * g) * r +
                   Lanes4::load (dampPole + 4 * g) * Lanes4::load (dampState + 4 * g);
            y[g].store (dampState + 4 * g);
        }

        // Householder feedback: each line returns itself minus a quarter of the sum.
        const Lanes4 pairSum = y[0] + y[1];
        const Lanes4 shared = Lanes4::fill (householderShare * pairSum.sum());
        const float injectL = injectionGain * ahead.diffusedL[n];
        const float injectR = injectionGain * ahead.diffusedR[n];
        const float injection[4] = { injectL, injectR, -injectL, -injectR };
        float feedback[numLines];
        for (int g = 0; g < groups; ++g)
            (y[g] - shared + Lanes4::load (injection)).store (feedback + 4 * g);
        for (int k = 0; k < numLines; ++k)
        {
            const int at = write & masks[k];
            rings[k][at] = feedback[k];
            if (at < networkGuard)
                rings[k][at + masks[k] + 1] = feedback[k];
        }
        write = (write + 1) & networkMask;

        // Lines 4 … 7 take the signs of lines 0 … 3 in both outputs.
        constexpr float leftSigns[4] = { 1.0f, -1.0f, 1.0f, -1.0f };
        constexpr float rightSigns[4] = { 1.0f, 1.0f, -1.0f, -1.0f };
        const float networkL = networkOutputGain * (pairSum * Lanes4::load (leftSigns)).sum();
        const float networkR = networkOutputGain * (pairSum * Lanes4::load (rightSigns)).sum();

        const float wetL = networkL + earlyMix * earlyLevel.current * ahead.earlyL[n];
        const float wetR = networkR + earlyMix * earlyLevel.current * ahead.earlyR[n];

        const float mid = 0.5f * (wetL + wetR);
        const float side = 0.5f * (wetL - wetR) * width.current;
        outLeft[n] = (mid + side) * wetGain.current;
        outRight[n] = (mid - side) * wetGain.current;
    }
    networkWrite = write;
}
