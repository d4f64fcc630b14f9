/*
 * Runs a second-order high-pass on each channel and subtracts its output from the input to leave
 * the low band. Both channels share the coefficients but keep separate state.
 */
#include "engine/FocusSplitFilter.h"
#include "engine/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double maxCornerFraction = 0.45; // keeps the corner clear of Nyquist
constexpr double sqrtTwo = 1.41421356;     // Q = 1/sqrt(2): Butterworth
constexpr float offFrequencyHz = 20.0f;
constexpr float followToleranceHz = 0.5f;
} // namespace

void FocusSplitFilter::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    for (int ch = 0; ch < 2; ++ch)
        s1[ch] = s2[ch] = 0.0;
    setFrequency (offFrequencyHz);
}

void FocusSplitFilter::follow (float hz)
{
    // Compares with the last applied value, so slow moves add up: from 100 Hz, 100.3 is ignored
    // and 100.6 recomputes.
    if (std::abs (hz - frequency) > followToleranceHz)
        setFrequency (hz);
}

void FocusSplitFilter::setFrequency (float hz)
{
    active = hz > engageAboveHz;
    frequency = hz;

    // At 48 kHz the corner stops at 21600 Hz, while frequency keeps the unclamped request for
    // follow to compare.
    const double corner = std::min (maxCornerFraction * sampleRate, static_cast<double> (hz));
    const double w = twoPi * corner / sampleRate;
    const double c = std::cos (w);
    const double alpha = std::sin (w) / sqrtTwo;
    const double a0 = 1.0 + alpha;
    b0 = 0.5 * (1.0 + c) / a0;
    b1 = -(1.0 + c) / a0;
    b2 = b0;
    a1 = -2.0 * c / a0;
    a2 = (1.0 - alpha) / a0;
}

float FocusSplitFilter::lowBand (int channel, float x)
{
    if (! active)
        return 0.0f;

    // Transposed direct form II high-pass; the low band is what it removes.
    const double in = x;
    const double high = b0 * in + s1[channel];
    // Needs the previous sample's s2, so this runs before s2 is overwritten.
    s1[channel] = b1 * in - a1 * high + s2[channel];
    s2[channel] = b2 * in - a2 * high;
    return static_cast<float> (in - high);
}
