#include "engine/DistortModule.h"

#include "engine/DistortShape.h"
#include "engine/EngineUnits.h"
#include "engine/ExactlyEqual.h"
#include "engine/FilterCorner.h"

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
}

void DistortModule::updateControl (float effectiveAmount, float focusHz)
{
    if (! exactlyEqual (effectiveAmount, lastAmount))
    {
        lastAmount = effectiveAmount;
        drive = distortDrive (effectiveAmount);
        makeup = 1.0f / std::sqrt (drive);
    }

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
    float shaped = distortShape (typeIndex, (x - low) * drive);

    if (typeIndex == tapeType)
    {
        // Dulls the saturated signal; its state survives switching type away and back.
        tapeState[channel] += (shaped - tapeState[channel]) * tapeCoef;
        shaped = tapeState[channel];
    }

    shaped *= makeup;

    // The asymmetric shapers leave an offset; block it on the shaped band only.
    dcState[channel] += (shaped - dcState[channel]) * dcCoef;
    shaped -= dcState[channel];

    return x + mix * ((shaped + low) - x);
}
