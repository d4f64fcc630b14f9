/*
 * Splits each channel at the focus frequency, drives the upper band through a shaper and adds the
 * low band back, either sample by sample or oversampled in short spans. The coefficients come from
 * prepare, drive and makeup from updateControl, and both paths read them. Both also end in
 * finishChannel and share the focus filter and the tape and DC states, so those carry over when
 * the path is switched.
 */
#include "engine/DistortModule.h"

#include "engine/DistortShape.h"
#include "engine/EngineUnits.h"
#include "engine/ExactlyEqual.h"
#include "engine/FilterCorner.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double tapeDullingHz = 9000.0;
// 2 pi x 18 Hz: the DC blocker's tracking low-pass corner, in radians per second.
constexpr double dcBlockerRadiansPerSecond = 113.09733;
} // namespace

void DistortModule::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    focus.prepare (sampleRate);
    for (int ch = 0; ch < 2; ++ch)
    {
        tapeState[ch] = 0.0f;
        dcState[ch] = 0.0f;
    }
    tapeCoef = onePoleCornerCoefficient (tapeDullingHz, sampleRate);
    dcCoef = 1.0f - std::exp (static_cast<float> (-dcBlockerRadiansPerSecond / sampleRate));
    oversampler.prepare (sampleRate);
    // Comes last because the delay lengths are read from the oversampler's latency, which must
    // already belong to the new rate.
    setHighQuality (highQuality);
}

void DistortModule::setHighQuality (bool on)
{
    highQuality = on;
    oversampler.reset();
    dryDelay.setLength (oversampler.latency());
    lowDelay.setLength (oversampler.latency());
}

void DistortModule::updateControl (float effectiveAmount, float focusHz)
{
    if (! exactlyEqual (effectiveAmount, lastAmount))
    {
        lastAmount = effectiveAmount;
        drive = distortDrive (effectiveAmount);
        // At amount 0.25 drive is 2.75 and makeup about 0.60; at full amount they are 17 and about
        // 0.24.
        makeup = 1.0f / std::sqrt (drive);
    }

    // Outside the check above, since the focus can move while the amount stands still.
    focus.follow (focusHz);
}

void DistortModule::process (float& left, float& right, float effectiveAmount, int typeIndex, float mix)
{
    if (effectiveAmount <= activeThreshold || mix <= 0.0f)
        return;

    left = processChannel (0, left, typeIndex, mix);
    right = processChannel (1, right, typeIndex, mix);
}

float DistortModule::processChannel (int channel, float x, int typeIndex, float mix)
{
    const float low = focus.lowBand (channel, x);
    return finishChannel (channel, distortShape (typeIndex, (x - low) * drive), x, low, typeIndex, mix);
}

void DistortModule::processSpanHighQuality (float* left, float* right, int n, float effectiveAmount, int typeIndex,
                                            float mix)
{
    const bool active = effectiveAmount > activeThreshold && mix > 0.0f;
    // Left and right alternate in both arrays, so an n above maxBaseBlock would write past their
    // ends.
    float band[2 * HalfbandOversampler::maxBaseBlock] = {};
    float low[2 * HalfbandOversampler::maxBaseBlock];
    for (int i = 0; i < n; ++i)
    {
        low[2 * i] = focus.lowBand (0, left[i]);
        low[2 * i + 1] = focus.lowBand (1, right[i]);
        band[2 * i] = (left[i] - low[2 * i]) * drive;
        band[2 * i + 1] = (right[i] - low[2 * i + 1]) * drive;
    }

    float* top = oversampler.upsample (band, n);
    // An inactive band still goes up and down, only unshaped, which keeps the oversampler's state
    // running; the tape and DC states stand still, as finishChannel is then skipped.
    if (active)
        distortShapeBlock (typeIndex, top, 2 * n * oversampler.factor());
    oversampler.downsample (band, n);

    for (int i = 0; i < n; ++i)
    {
        // The input and its low band, as late as the oversampling, meet the
        // shaped band they belong to.
        float dryL = left[i], dryR = right[i], lowL = low[2 * i], lowR = low[2 * i + 1];
        dryDelay.exchange (dryL, dryR);
        lowDelay.exchange (lowL, lowR);
        left[i] = active ? finishChannel (0, band[2 * i], dryL, lowL, typeIndex, mix) : dryL;
        right[i] = active ? finishChannel (1, band[2 * i + 1], dryR, lowR, typeIndex, mix) : dryR;
    }
}

inline float DistortModule::finishChannel (int channel, float shaped, float x, float low, int typeIndex, float mix)
{
    if (typeIndex == tapeType)
    {
        // Dulls the saturated signal; its state survives switching type away and back.
        tapeState[channel] += (shaped - tapeState[channel]) * tapeCoef;
        shaped = tapeState[channel];
    }

    shaped *= makeup;

    // The asymmetric shapers leave an offset; block it on the shaped band only.
    dcState[channel] += (shaped - dcState[channel]) * dcCoef;
    // Subtracting the slow average makes a high-pass: a constant offset dies away with a time
    // constant of about 9 ms (1 / 113 s).
    shaped -= dcState[channel];

    // Mix 0 gives x and mix 1 the shaped band plus the low band.
    return x + mix * ((shaped + low) - x);
}
