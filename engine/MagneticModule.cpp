#include "engine/MagneticModule.h"

#include "engine/EngineUnits.h"
#include "engine/ExactlyEqual.h"
#include "engine/FilterCorner.h"
#include "engine/OnePole.h"
#include "engine/SineOfFloat.h"
#include "engine/VariationSeed.h"
#include "engine/Xorshift.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr std::uint32_t leftSeed = 0xC0FFEEu;
constexpr std::uint32_t rightSeedOffset = 977u;
constexpr float rightPhaseStart = 0.25f; // the right shaking starts a quarter cycle on

// The wander timings below hold at a rate of 6 Hz and scale with the rate.
constexpr float referenceRateHz = 6.0f;
constexpr double wanderGlideSeconds = 0.6;
constexpr WanderHold wanderHold{ 0.3f, 0.9f };
constexpr float wanderSpeedNudge = 0.2f; // the wander moves the shake speed by ±20 %
constexpr float shakeRateRatio = 1.7f;   // shaking runs at 1.7 × the rate

// High loss: 18 kHz at no wear down to 3.2 kHz (18000 × 0.17777778) at full wear.
constexpr float brightestCutoffHz = 18000.0f;
constexpr float fullWearCutoffRatio = 0.17777778f;
constexpr float secondPoleRatio = 1.6f;
constexpr float cutoffTolerance = 0.004f; // recompute the poles only when the corner moves by 0.4 %

// Level wander: h = 0.2993 gives about ±2.6 dB through 1 + h + h²/2.
constexpr float wanderDepth = 0.2993f;
constexpr float shakeDepth = 0.38f;

constexpr double dropFallSeconds = 0.006;
constexpr double dropRiseSeconds = 0.07;
constexpr float dropoutsPerSecond = 1.6f; // at dropouts 100 %, per channel
constexpr float minDropSeconds = 0.03f;
constexpr float dropSpreadSeconds = 0.14f;
constexpr float minDropDb = 5.0f;
constexpr float dropDbPerAmount = 20.0f;
constexpr float dropDepthFloor = 0.4f; // random share of the amount-dependent depth: 0.4 … 1
constexpr float dropDepthSpread = 0.6f;

} // namespace

void MagneticModule::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    reseed (0);
    for (int ch = 0; ch < 2; ++ch)
    {
        lp1State[ch] = lp2State[ch] = 0.0f;
        wander[ch].reset (sampleRate, wanderGlideSeconds);
        phase[ch] = ch == 0 ? 0.0f : rightPhaseStart;
        dropGain[ch] = 1.0f;
        dropTarget[ch] = 0.0f;
        dropCountdown[ch] = 0;
    }
    lastCutoff = 0.0f;
    lastAmount = lastWearWeight = -1.0f;
    stepsFor.forget(); // the steps depend on the rate
    fallCoef = OnePole::coefficientFor (sampleRate, dropFallSeconds);
    riseCoef = OnePole::coefficientFor (sampleRate, dropRiseSeconds);
}

void MagneticModule::reseed (std::uint32_t variation)
{
    const std::uint32_t seeds[2] = { leftSeed, leftSeed + rightSeedOffset };
    for (int ch = 0; ch < 2; ++ch)
        rng[ch] = seedFor (variation, seeds[ch]);
}

void MagneticModule::updateSteps (float rateHz, float dropouts)
{
    if (! stepsFor.moved ({ rateHz, dropouts }))
        return;
    const float sr = static_cast<float> (sampleRate);
    rateScale = rateHz / referenceRateHz;
    shakeStep = rateHz * shakeRateRatio / sr;
    dropChance = dropouts * dropoutsPerSecond / sr;
}

inline float MagneticModule::stepChannel (int ch, float amount, float& drift)
{
    const float sr = static_cast<float> (sampleRate);

    // The wander's clock runs with the rate.
    drift = wander[ch].advance (rng[ch], wanderHold, sr, rateScale);

    phase[ch] += shakeStep * (1.0f + wanderSpeedNudge * drift);
    if (phase[ch] >= 1.0f)
        phase[ch] -= 1.0f;

    float dropGoal = 1.0f;
    if (dropCountdown[ch] > 0)
    {
        dropCountdown[ch] -= 1;
        dropGoal = dropCountdown[ch] > 0 ? dropTarget[ch] : 1.0f;
    }
    else
    {
        const std::uint32_t r = xorshift32 (rng[ch]);
        rng[ch] = r;
        if (dropChance > uniformFromBits (r))
        {
            const std::uint32_t lengthBits = xorshift32 (r);
            dropCountdown[ch] =
                static_cast<int> ((uniformFromBits (lengthBits) * dropSpreadSeconds + minDropSeconds) * sr);
            const std::uint32_t depthBits = xorshift32 (lengthBits);
            rng[ch] = depthBits;
            const float depthDb =
                minDropDb + dropDbPerAmount * amount * (uniformFromBits (depthBits) * dropDepthSpread + dropDepthFloor);
            dropTarget[ch] = std::pow (10.0f, -depthDb * 0.05f);
            dropGoal = dropTarget[ch];
        }
    }
    dropGain[ch] += (dropGoal - dropGain[ch]) * (dropGain[ch] > dropGoal ? fallCoef : riseCoef);
    return phase[ch];
}

inline float MagneticModule::gainOf (float drift, float shakeSine, float drop, float amount, float wearWeight,
                                     float flutterWeight)
{
    const float lfo = 0.5f + 0.5f * shakeSine;
    const float h = drift * amount * wanderDepth * wearWeight;
    const float wanderGain = 1.0f + h + 0.5f * h * h; // second-order exponential
    const float shake = 1.0f - amount * shakeDepth * flutterWeight * lfo;
    return wanderGain * shake * drop;
}

void MagneticModule::updateLowPass (float amount, float wearWeight)
{
    // The amount moves only at control ticks and the balance once a block, so
    // the corner is worked out again only when either has moved.
    if (exactlyEqual (amount, lastAmount) && exactlyEqual (wearWeight, lastWearWeight))
        return;
    lastAmount = amount;
    lastWearWeight = wearWeight;

    const float cutoffHz = brightestCutoffHz * std::pow (fullWearCutoffRatio, wearWeight * amount);
    if (std::abs (cutoffHz - lastCutoff) > cutoffTolerance * lastCutoff)
    {
        lastCutoff = cutoffHz;
        lp1Coef = onePoleCornerCoefficient (cutoffHz, sampleRate);
        lp2Coef = onePoleCornerCoefficient (secondPoleRatio * cutoffHz, sampleRate);
    }
}

float MagneticModule::process (float* left, float* right, int count, float amount, float balance, float rateHz,
                               float dropouts, float stereo)
{
    if (count <= 0)
        return gainTap;
    if (amount <= activeThreshold)
    {
        // The filters follow the signal, so they start from it when the module comes back.
        lp1State[0] = lp2State[0] = left[count - 1];
        lp1State[1] = lp2State[1] = right[count - 1];
        gainTap = 1.0f;
        return gainTap;
    }

    const float wearWeight = lowSideWeight (balance);
    const float flutterWeight = highSideWeight (balance);
    updateLowPass (amount, wearWeight);
    updateSteps (rateHz, dropouts);

    float lowest = 1.0f;
    for (int start = 0; start < count; start += gainBlock)
    {
        const int n = std::min (gainBlock, count - start);
        // The states step sample by sample; the shaking's sines of the whole
        // stretch then run together in lanes.
        float drift[2][gainBlock], shakeSine[2][gainBlock], drop[2][gainBlock];
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                shakeSine[ch][i] = stepChannel (ch, amount, drift[ch][i]);
                drop[ch][i] = dropGain[ch];
            }
        sinesOfCycles (shakeSine[0], n);
        sinesOfCycles (shakeSine[1], n);

        float gains[2][gainBlock];
        for (int i = 0; i < n; ++i)
        {
            const float gainLeft = gainOf (drift[0][i], shakeSine[0][i], drop[0][i], amount, wearWeight, flutterWeight);
            const float gainRight =
                gainOf (drift[1][i], shakeSine[1][i], drop[1][i], amount, wearWeight, flutterWeight);
            gains[0][i] = gainLeft;
            gains[1][i] = gainLeft + (gainRight - gainLeft) * stereo;
            lowest = std::min (lowest, gainLeft);
        }
        gainTap = gains[0][n - 1];

        // Both channels in one pass: each filter is a chain of dependent
        // steps, and two independent chains side by side run in the time of one.
        float* l = left + start;
        float* r = right + start;
        float lowLeft1 = lp1State[0], lowLeft2 = lp2State[0];
        float lowRight1 = lp1State[1], lowRight2 = lp2State[1];
        for (int i = 0; i < n; ++i)
        {
            lowLeft1 += (l[i] - lowLeft1) * lp1Coef;
            lowRight1 += (r[i] - lowRight1) * lp1Coef;
            lowLeft2 += (lowLeft1 - lowLeft2) * lp2Coef;
            lowRight2 += (lowRight1 - lowRight2) * lp2Coef;
            l[i] = lowLeft2 * gains[0][i];
            r[i] = lowRight2 * gains[1][i];
        }
        lp1State[0] = lowLeft1;
        lp2State[0] = lowLeft2;
        lp1State[1] = lowRight1;
        lp2State[1] = lowRight2;
    }
    return lowest;
}
