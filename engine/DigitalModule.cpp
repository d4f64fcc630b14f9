/*
 * Each sample is split by the focus filter; the part above the low band is held, rounded and
 * smoothed, then the low band is added back and the result blended with the input. The control
 * update sets the hold step, grid and smoothing that this path reads. Preparing comes first,
 * because hold step and smoothing depend on the sample rate.
 */
#include "engine/DigitalModule.h"

#include "engine/DigitalShape.h"
#include "engine/EngineUnits.h"
#include "engine/ExactlyEqual.h"
#include "engine/FilterCorner.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float cutoffToleranceHz = 1.0f;

// Smoothing corner 20 kHz x 0.125^s: 20 kHz at 0 %, 2.5 kHz at 100 %.
constexpr float widestSmoothingHz = 20000.0f;
constexpr float smoothingRangeRatio = 0.125f;

} // namespace

void DigitalModule::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    focus.prepare (sampleRate);
    for (int ch = 0; ch < 2; ++ch)
    {
        phase[ch] = 1.0f; // the first processed sample is captured at once
        held[ch] = 0.0f;
        smootherState[ch] = 0.0f;
    }
    // Needed here because at 0 % smoothing updateSmoothing finds the cutoff unchanged and returns
    // without computing a coefficient for the new rate.
    smootherCoef = onePoleCornerCoefficient (widestSmoothingHz, sampleRate);
    smootherCutoff = widestSmoothingHz;
    lastAmount = -1.0f;
    lastBalance = -1.0f;
}

void DigitalModule::updateControl (float effectiveAmount, float balancePercent, float focusHz, float smoothPercent)
{
    updateRateAndBits (effectiveAmount, percentTimesOneHundredth (balancePercent));

    focus.follow (focusHz);

    updateSmoothing (smoothPercent);
}

void DigitalModule::updateRateAndBits (float effectiveAmount, float balance)
{
    if (exactlyEqual (effectiveAmount, lastAmount) && exactlyEqual (balance, lastBalance))
        return;
    lastAmount = effectiveAmount;
    lastBalance = balance;

    phaseStep = digitalCaptureStep (effectiveAmount, balance, sampleRate);
    levels = digitalLevels (effectiveAmount, balance);
    invLevels = 1.0f / levels;
}

void DigitalModule::updateSmoothing (float smoothPercent)
{
    const float s = std::clamp (percentTimesOneHundredth (smoothPercent), 0.0f, 1.0f);
    const float cutoff = widestSmoothingHz * std::pow (smoothingRangeRatio, s);
    // Compared with the last applied cutoff, so small drifts add up until they count.
    if (std::abs (cutoff - smootherCutoff) <= cutoffToleranceHz)
        return;

    smootherCutoff = cutoff;
    smootherCoef = onePoleCornerCoefficient (cutoff, sampleRate);
}

float DigitalModule::quantise (float value) const
{
    // With 8 levels, 0.3 gives floor (2.9) = 2, so 0.25; the halfway value -0.0625 goes up to 0.
    return std::floor (levels * value + 0.5f) * invLevels;
}

void DigitalModule::process (float& left, float& right, float effectiveAmount, float mix)
{
    if (effectiveAmount <= activeThreshold || mix <= 0.0f)
        return;

    left = processChannel (0, left, mix);
    right = processChannel (1, right, mix);
}

float DigitalModule::processChannel (int channel, float x, float mix)
{
    const float low = focus.lowBand (channel, x);

    phase[channel] += phaseStep;
    if (phase[channel] >= 1.0f)
    {
        // Keeping the remainder holds the average rate: from phase 1 with step 0.375, samples 1, 3
        // and 6 are captured.
        phase[channel] -= 1.0f;
        held[channel] = x - low;
    }

    // Quantising the held value every sample lets a new grid apply at once,
    // even between hold instants.
    const float q = quantise (held[channel]);
    smootherState[channel] += (q - smootherState[channel]) * smootherCoef;

    return x + mix * ((smootherState[channel] + low) - x);
}
