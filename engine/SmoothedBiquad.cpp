/*
 * Smooths a corner frequency and a shelf gain towards their targets and filters two channels in
 * place with one shared set of coefficients. Targets are stored first; processing then moves the
 * current values a fraction of the way, rebuilds the coefficients from them, and runs up to 16
 * samples before the next move. Prepare has to come first, since the glide speed and the
 * coefficients depend on the sample rate.
 */
#include "engine/SmoothedBiquad.h"
#include "engine/MathConstants.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double glideSeconds = 0.02;
constexpr double minFrequencyHz = 2.0;
constexpr double maxFrequencyRatio = 0.49; // of the sample rate, safely below Nyquist

// The order matters: y needs the old s1, and the new s1 needs the old s2, so s2 is written last.
double processSample (double x, double& s1, double& s2, const SmoothedBiquad& f)
{
    const double y = f.b0 * x + s1;
    s1 = f.b1 * x - f.a1 * y + s2;
    s2 = f.b2 * x - f.a2 * y;
    return y;
}
} // namespace

float SmoothedBiquad::logFrequency (float frequencyHz)
{
    // The floor keeps the logarithm finite for zero or negative input. Gliding in logs moves by
    // equal ratios: halfway from 100 to 400 Hz is 200 Hz.
    return std::log (std::max (frequencyHz, static_cast<float> (minFrequencyHz)));
}

void SmoothedBiquad::prepare (double newSampleRate, Type newType, float newQ)
{
    sampleRate = newSampleRate;
    type = newType;
    q = newQ;
    // The share of the remaining distance covered per step; at 48 kHz, 1 - exp(-16 / 960) is about
    // 0.0165.
    smoothCoef = static_cast<float> (1.0 - std::exp (-glideStepSamples / (sampleRate * glideSeconds)));
    clearState();
    targetGainDb = currentGainDb = 0.0f;
    targetLogFreq = currentLogFreq = std::log (1000.0f);
    updateCoefficients();
}

void SmoothedBiquad::jumpTo (float frequencyHz, float gainDb)
{
    // The filter memory is kept, so only the coefficients jump.
    targetLogFreq = currentLogFreq = logFrequency (frequencyHz);
    targetGainDb = currentGainDb = gainDb;
    updateCoefficients();
}

void SmoothedBiquad::setTargets (float frequencyHz, float gainDb)
{
    targetLogFreq = logFrequency (frequencyHz);
    targetGainDb = gainDb;
}

void SmoothedBiquad::snapToTargets()
{
    currentLogFreq = targetLogFreq;
    currentGainDb = targetGainDb;
    updateCoefficients();
}

void SmoothedBiquad::updateCoefficients()
{
    // The upper limit depends on the rate, so it is applied here and not to the stored target:
    // 23520 Hz at 48 kHz.
    const double f =
        std::clamp (std::exp (static_cast<double> (currentLogFreq)), minFrequencyHz, maxFrequencyRatio * sampleRate);
    const double qd = q;

    if (type == Type::lowShelf || type == Type::highShelf)
    {
        const double w = 2.0 * pi * f / sampleRate;
        const double cosW = std::cos (w);
        // Half the gain in decibels, because the shelf reaches A squared: +6 dB gives A of about
        // 1.41 and a plateau near 2. At 0 dB, A is 1 and numerator equals denominator, so the
        // signal passes unchanged.
        const double A = std::pow (10.0, static_cast<double> (currentGainDb) / 40.0);
        const double alpha = std::sin (w) * std::sqrt (A) / qd;
        double nb0, nb1, nb2, na0, na1, na2;
        if (type == Type::lowShelf)
        {
            nb0 = A * ((A + 1) - (A - 1) * cosW + alpha);
            nb1 = 2 * A * ((A - 1) - (A + 1) * cosW);
            nb2 = A * ((A + 1) - (A - 1) * cosW - alpha);
            na0 = (A + 1) + (A - 1) * cosW + alpha;
            na1 = -2 * ((A - 1) + (A + 1) * cosW);
            na2 = (A + 1) + (A - 1) * cosW - alpha;
        }
        else
        {
            nb0 = A * ((A + 1) + (A - 1) * cosW + alpha);
            nb1 = -2 * A * ((A - 1) + (A + 1) * cosW);
            nb2 = A * ((A + 1) + (A - 1) * cosW - alpha);
            na0 = (A + 1) - (A - 1) * cosW + alpha;
            na1 = 2 * ((A - 1) - (A + 1) * cosW);
            na2 = (A + 1) - (A - 1) * cosW - alpha;
        }
        // processSample assumes a leading denominator coefficient of 1.
        b0 = nb0 / na0;
        b1 = nb1 / na0;
        b2 = nb2 / na0;
        a1 = na1 / na0;
        a2 = na2 / na0;
        return;
    }

    // Second-order Butterworth-style cut sections (bilinear transform).
    const double t = std::tan (pi * f / sampleRate);
    // The reciprocal lets both cuts share N and a2; only the signs of b1 and a1 differ. The gain
    // plays no part here.
    const double K = type == Type::highPass ? t : 1.0 / t;
    const double N = 1.0 / (1.0 + K / qd + K * K);
    b0 = N;
    b1 = type == Type::highPass ? -2.0 * N : 2.0 * N;
    b2 = N;
    a1 = type == Type::highPass ? 2.0 * (K * K - 1.0) * N : 2.0 * (1.0 - K * K) * N;
    a2 = (1.0 - K / qd + K * K) * N;
}

void SmoothedBiquad::glideStep()
{
    // Once both distances are tiny, the costly rebuild is skipped and the last coefficients stay.
    if (std::abs (targetLogFreq - currentLogFreq) > 0.00001f || std::abs (targetGainDb - currentGainDb) > 0.0001f)
    {
        currentLogFreq += smoothCoef * (targetLogFreq - currentLogFreq);
        currentGainDb += smoothCoef * (targetGainDb - currentGainDb);
        updateCoefficients();
    }
}

void SmoothedBiquad::processStereo (float* left, float* right, int n)
{
    for (int start = 0; start < n; start += glideStepSamples)
    {
        glideStep();

        // The last block may be short: 40 samples run as 16, 16 and 8.
        const int end = std::min (n, start + glideStepSamples);
        for (int i = start; i < end; ++i)
        {
            left[i] = static_cast<float> (processSample (left[i], s1[0], s2[0], *this));
            right[i] = static_cast<float> (processSample (right[i], s1[1], s2[1], *this));
        }
    }
}
