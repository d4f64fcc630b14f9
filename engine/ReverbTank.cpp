#include "ReverbTank.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double twoPiDouble = 6.283185307179586;
constexpr float twoPi = 6.2831855f;

constexpr double lineBaseMs[ReverbTank::numLines] = { 29.7, 37.1, 41.1, 43.7, 53.3, 61.7, 71.3, 79.9 };
constexpr float modulationHz[ReverbTank::numLines] = { 0.31f, 0.43f, 0.53f, 0.67f, 0.79f, 0.89f, 1.03f, 1.19f };

// Diffuser lengths in tenths of a millisecond; the right chain is two samples longer.
constexpr int diffuserTenthsMs[2][ReverbTank::numDiffuserStages] = { { 51, 79, 113, 161 }, { 47, 73, 127, 149 } };
constexpr float diffuserGains[ReverbTank::numDiffuserStages] = { 0.62f, 0.62f, 0.5f, 0.5f };
constexpr int minDiffuserLength = 8;

constexpr int numEarlyTaps = 6;
constexpr float earlyTapMs[2][numEarlyTaps] = { { 7.3f, 13.1f, 19.7f, 27.3f, 37.9f, 47.3f },
                                                { 9.1f, 15.7f, 23.3f, 31.1f, 41.3f, 53.9f } };
constexpr float earlyTapGains[numEarlyTaps] = { 0.7f, -0.55f, 0.45f, -0.35f, 0.28f, -0.2f };

// Line lengths cover the longest base delay at the largest size (79.9 ms × 2.2 ≈ 180.4 ms) plus the modulation.
constexpr double longestLineMs = 180.4;
constexpr double modulationHeadroomSeconds = 0.004;
constexpr int lineHeadroomSamples = 24;
constexpr double earlyLineSeconds = 0.12;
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

constexpr float modDepthScale = 0.00025f; // modulation depth 1 is 0.25 ms at size 1.25
constexpr float injectionGain = 0.35f;
constexpr float householderShare = 0.25f; // 2 / numLines
constexpr float networkOutputGain = 1.6f;
constexpr float earlyMix = 0.5f;

} // namespace

void ReverbTank::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    const float sr = static_cast<float> (sampleRate);

    const int networkLength = lineHeadroomSamples + static_cast<int> (longestLineMs * sampleRate / 1000.0) +
                              static_cast<int> (modulationHeadroomSeconds * sampleRate);
    for (int k = 0; k < numLines; ++k)
    {
        line[k].resize (networkLength);
        modStep[k] = modulationHz[k] / sr;
        lineDelayAtUnitSize[k] = static_cast<float> (lineBaseMs[k]) * 0.001f * sr;
    }
    dampingReferenceCosine =
        std::cos (twoPiDouble * std::min (highestCornerFraction * sampleRate, dampingReferenceHz) / sampleRate);
    erLine.resize (earlyLineHeadroomSamples + static_cast<int> (earlyLineSeconds * sampleRate));

    for (int chain = 0; chain < 2; ++chain)
        for (int stage = 0; stage < numDiffuserStages; ++stage)
        {
            auto& allpass = diffuser[chain][stage];
            const int length =
                std::max (minDiffuserLength,
                          2 * chain + static_cast<int> (diffuserTenthsMs[chain][stage] * sampleRate / 10000.0));
            allpass.buffer.assign (static_cast<size_t> (length), 0.0f);
            allpass.index = 0;
            allpass.gain = diffuserGains[stage];
        }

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
    clear();
}

void ReverbTank::clear()
{
    for (int k = 0; k < numLines; ++k)
    {
        line[k].clear();
        dampState[k] = 0.0f;
        modPhase[k] = static_cast<float> (k) / numLines;
    }
    for (auto& chain : diffuser)
        for (auto& allpass : chain)
            std::fill (allpass.buffer.begin(), allpass.buffer.end(), 0.0f);
    erLine.clear();
    updateDamping();
}

void ReverbTank::setParameters (float newSize, float newDecay, float newDampingRatio, float newEarlyLevel,
                                float newModDepth, float newWidth, bool immediate)
{
    size.target = std::clamp (newSize, minSize, maxSize);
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

void ReverbTank::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count)
{
    if (inRight == nullptr)
        inRight = inLeft;
    const float sr = static_cast<float> (sampleRate);

    for (int n = 0; n < count; ++n)
    {
        if (n % dampingInterval == 0)
            updateDamping();

        for (auto* parameter :
             { &size, &decay, &dampingRatio, &earlyLevel, &modDepth, &width, &inputGain, &wetGain, &kill })
            parameter->advance();

        const float xL = inputGain.current * inLeft[n];
        const float xR = inputGain.current * inRight[n];

        float dL = xL, dR = xR;
        for (int stage = 0; stage < numDiffuserStages; ++stage)
        {
            dL = diffuser[0][stage].process (dL);
            dR = diffuser[1][stage].process (dR);
        }

        const float depthSamples = modDepth.current * modDepthScale * sr * (0.4f * size.current + 0.5f);
        float y[numLines];
        for (int k = 0; k < numLines; ++k)
        {
            modPhase[k] += modStep[k];
            if (modPhase[k] >= 1.0f)
                modPhase[k] -= 1.0f;
            const float delay = std::sin (twoPi * modPhase[k]) * depthSamples + lineDelayAtUnitSize[k] * size.current;
            const float r = line[k].read (delay);
            y[k] = dampCoef[k] * r + dampPole[k] * dampState[k];
            dampState[k] = y[k];
        }

        // Householder feedback: each line returns itself minus a quarter of the sum.
        const float sum = y[0] + y[1] + y[2] + y[3] + y[4] + y[5] + y[6] + y[7];
        const float shared = householderShare * sum;
        const float injectL = injectionGain * dL;
        const float injectR = injectionGain * dR;
        const float injection[numLines] = {
            injectL, injectR, -injectL, -injectR, injectL, injectR, -injectL, -injectR
        };
        for (int k = 0; k < numLines; ++k)
            line[k].push (y[k] - shared + injection[k]);

        const float networkL = networkOutputGain * (y[0] - y[1] + y[2] - y[3] + y[4] - y[5] + y[6] - y[7]);
        const float networkR = networkOutputGain * (y[0] + y[1] - y[2] - y[3] + y[4] + y[5] - y[6] - y[7]);

        const float tapScale = (0.6f + 0.4f * size.current) * 0.001f * sr;
        float earlyL = 0.0f, earlyR = 0.0f;
        for (int j = 0; j < numEarlyTaps; ++j)
        {
            earlyL += earlyTapGains[j] * erLine.read (earlyTapMs[0][j] * tapScale);
            earlyR += earlyTapGains[j] * erLine.read (earlyTapMs[1][j] * tapScale);
        }
        erLine.push (0.5f * (xL + xR));

        const float wetL = networkL + earlyMix * earlyLevel.current * earlyL;
        const float wetR = networkR + earlyMix * earlyLevel.current * earlyR;

        const float mid = 0.5f * (wetL + wetR);
        const float side = 0.5f * (wetL - wetR) * width.current;
        outLeft[n] = (mid + side) * wetGain.current;
        outRight[n] = (mid - side) * wetGain.current;
    }
}
