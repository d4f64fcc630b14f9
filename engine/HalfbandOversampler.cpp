#include "engine/HalfbandOversampler.h"
#include "engine/MathConstants.h"

#include "engine/FloatLanes.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double passBandHz = 16000.0;
constexpr double passBandLimit = 0.3628; // of the base rate: 16 kHz at 44.1 kHz, below which it scales
constexpr double stopBandDb = 90.0;

// The zeroth-order modified Bessel function of the first kind, by its power
// series (fast to converge for the Kaiser shapes used here).
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    const double quarterSquare = 0.25 * x * x;
    for (int k = 1; k < 200 && term > 1e-20 * sum; ++k)
    {
        term *= quarterSquare / (static_cast<double> (k) * k);
        sum += term;
    }
    return sum;
}

// Both channels' sums over a window of interleaved pairs: lanes hold two
// taps of both channels, added in halves at the end.
inline void dotPairs (const float* window, const float* taps, int tapCount, float* outPair)
{
#if GRISH_LANES_SSE2
    __m128 sumA = _mm_setzero_ps();
    __m128 sumB = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= tapCount; i += 4)
    {
        sumA = _mm_add_ps (sumA, _mm_mul_ps (_mm_loadu_ps (window + 2 * i), _mm_loadu_ps (taps + 2 * i)));
        sumB = _mm_add_ps (sumB, _mm_mul_ps (_mm_loadu_ps (window + 2 * i + 4), _mm_loadu_ps (taps + 2 * i + 4)));
    }
    for (; i < tapCount; i += 2)
        sumA = _mm_add_ps (sumA, _mm_mul_ps (_mm_loadu_ps (window + 2 * i), _mm_loadu_ps (taps + 2 * i)));
    __m128 sum = _mm_add_ps (sumA, sumB);
    sum = _mm_add_ps (sum, _mm_movehl_ps (sum, sum));
    _mm_storel_pi (reinterpret_cast<__m64*> (outPair), sum);
#else
    float left = 0.0f, right = 0.0f;
    for (int i = 0; i < tapCount; ++i)
    {
        left += window[2 * i] * taps[2 * i];
        right += window[2 * i + 1] * taps[2 * i + 1];
    }
    outPair[0] = left;
    outPair[1] = right;
#endif
}
} // namespace

int HalfbandOversampler::factorFor (double baseRate)
{
    if (baseRate <= 60000.0)
        return 8;
    if (baseRate <= 120000.0)
        return 4;
    if (baseRate <= 240000.0)
        return 2;
    return 1;
}

int HalfbandOversampler::halfTapsFor (double transitionWidth)
{
    // Kaiser's length estimate for the attenuation and the transition width
    // (as a fraction of the stage's high rate); a half-band has 4M - 1 taps.
    const double length = (stopBandDb - 7.95) / (2.285 * 2.0 * pi * transitionWidth);
    return std::max (1, static_cast<int> (std::ceil ((length + 1.0) / 4.0)));
}

std::vector<int> HalfbandOversampler::halfTapsAt (double baseRate, int factor)
{
    const double passFraction = std::min (passBandHz / baseRate, passBandLimit);
    std::vector<int> result;
    for (int k = 1; (1 << k) <= factor; ++k)
    {
        // Stage k runs from 2^(k-1) to 2^k times the base rate. Its stop band
        // starts where the pass band's image (or alias) around its low rate
        // begins: 2^(k-1) fs - pass.
        const double highRate = std::ldexp (1.0, k);
        result.push_back (halfTapsFor ((std::ldexp (1.0, k - 1) - 2.0 * passFraction) / highRate));
    }
    return result;
}

int HalfbandOversampler::latencyOf (const std::vector<int>& halfTaps, int factor, int& padding)
{
    // Each stage delays by 2M - 1 samples of its low rate, up and down
    // together; counted here in top-rate samples.
    int topSamples = 0;
    for (size_t k = 0; k < halfTaps.size(); ++k)
        topSamples += (2 * halfTaps[k] - 1) * (factor >> k);
    padding = (factor - topSamples % factor) % factor;
    return (topSamples + padding) / factor;
}

int HalfbandOversampler::latencyFor (double baseRate)
{
    const int factor = factorFor (baseRate);
    int padding = 0;
    return latencyOf (halfTapsAt (baseRate, factor), factor, padding);
}

std::vector<double> HalfbandOversampler::design (int halfTaps)
{
    const int length = 4 * halfTaps - 1;
    const int centre = 2 * halfTaps - 1;
    const double beta = 0.1102 * (stopBandDb - 8.7);
    std::vector<double> h (static_cast<size_t> (length), 0.0);
    double oddSum = 0.0;
    for (int k = 1; k <= centre; k += 2)
    {
        const double x = static_cast<double> (k) / (2.0 * halfTaps);
        const double window = besselI0 (beta * std::sqrt (1.0 - x * x)) / besselI0 (beta);
        const double value = std::sin (pi * k / 2.0) / (pi * k) * window;
        h[static_cast<size_t> (centre + k)] = h[static_cast<size_t> (centre - k)] = value;
        oddSum += 2.0 * value;
    }
    for (int k = 1; k <= centre; k += 2)
    {
        h[static_cast<size_t> (centre + k)] *= 0.5 / oddSum;
        h[static_cast<size_t> (centre - k)] *= 0.5 / oddSum;
    }
    h[static_cast<size_t> (centre)] = 0.5;
    return h;
}

void HalfbandOversampler::Stage::prepare (int maxLowPairs)
{
    const int taps = 2 * halfTaps;
    upHistory.assign (static_cast<size_t> (2 * (taps - 1 + maxLowPairs)), 0.0f);
    downEven.assign (static_cast<size_t> (2 * (taps - 1 + maxLowPairs)), 0.0f);
    downOdd.assign (static_cast<size_t> (2 * (halfTaps + maxLowPairs)), 0.0f);
}

void HalfbandOversampler::Stage::clear()
{
    std::fill (upHistory.begin(), upHistory.end(), 0.0f);
    std::fill (downEven.begin(), downEven.end(), 0.0f);
    std::fill (downOdd.begin(), downOdd.end(), 0.0f);
}

void HalfbandOversampler::Stage::up (const float* in, int n, float* out)
{
    // Zero-stuffed input through the filter: the even outputs take the odd
    // taps (doubled, for the stuffed zeros' lost energy), the odd outputs
    // are the centre tap alone, the input M - 1 samples back.
    const int taps = 2 * halfTaps;
    float* history = upHistory.data();
    std::copy (in, in + 2 * n, history + 2 * (taps - 1));
    for (int m = 0; m < n; ++m)
    {
        const float* window = history + 2 * m;
        dotPairs (window, upTaps.data(), taps, out + 4 * m);
        out[4 * m + 2] = window[2 * halfTaps];
        out[4 * m + 3] = window[2 * halfTaps + 1];
    }
    std::copy (history + 2 * n, history + 2 * (n + taps - 1), history);
}

void HalfbandOversampler::Stage::down (const float* in, int n, float* out)
{
    // The filter evaluated at every other input only: the even inputs meet
    // the odd taps, the odd inputs the centre tap alone.
    const int taps = 2 * halfTaps;
    float* even = downEven.data();
    float* odd = downOdd.data();
    for (int m = 0; m < n; ++m)
    {
        even[2 * (taps - 1 + m)] = in[4 * m];
        even[2 * (taps - 1 + m) + 1] = in[4 * m + 1];
        odd[2 * (halfTaps + m)] = in[4 * m + 2];
        odd[2 * (halfTaps + m) + 1] = in[4 * m + 3];
    }
    for (int m = 0; m < n; ++m)
    {
        dotPairs (even + 2 * m, downTaps.data(), taps, out + 2 * m);
        out[2 * m] += 0.5f * odd[2 * m];
        out[2 * m + 1] += 0.5f * odd[2 * m + 1];
    }
    std::copy (even + 2 * n, even + 2 * (n + taps - 1), even);
    std::copy (odd + 2 * n, odd + 2 * (n + halfTaps), odd);
}

void HalfbandOversampler::prepare (double baseRate)
{
    overFactor = factorFor (baseRate);
    const auto halfTaps = halfTapsAt (baseRate, overFactor);
    latencySamples = latencyOf (halfTaps, overFactor, topPadding);

    stages.assign (halfTaps.size(), Stage{});
    for (size_t k = 0; k < halfTaps.size(); ++k)
    {
        auto& stage = stages[k];
        stage.halfTaps = halfTaps[k];
        const auto h = design (stage.halfTaps);
        // The taps that meet the samples in a window, oldest first: the
        // filter's even-indexed (odd-offset) taps. Symmetric, so no reversal.
        stage.upTaps.clear();
        stage.downTaps.clear();
        for (int t = 0; t < 2 * stage.halfTaps; ++t)
            for (int lane = 0; lane < 2; ++lane)
            {
                stage.upTaps.push_back (static_cast<float> (2.0 * h[static_cast<size_t> (2 * t)]));
                stage.downTaps.push_back (static_cast<float> (h[static_cast<size_t> (2 * t)]));
            }
        stage.prepare (maxBaseBlock << k);
    }

    const size_t topFloats = static_cast<size_t> (2 * maxBaseBlock * maxFactor);
    for (auto& buffer : work)
        buffer.assign (topFloats, 0.0f);
    top.assign (topFloats, 0.0f);
    paddingLine.assign (static_cast<size_t> (2 * std::max (topPadding, 1)), 0.0f);
    paddingPosition = 0;
}

void HalfbandOversampler::reset()
{
    for (auto& stage : stages)
        stage.clear();
    std::fill (paddingLine.begin(), paddingLine.end(), 0.0f);
    paddingPosition = 0;
}

float* HalfbandOversampler::upsample (const float* interleaved, int n)
{
    if (stages.empty())
    {
        std::copy (interleaved, interleaved + 2 * n, top.data());
        return top.data();
    }
    const float* source = interleaved;
    int count = n;
    for (size_t k = 0; k < stages.size(); ++k)
    {
        float* destination = k + 1 == stages.size() ? top.data() : work[k % 2].data();
        stages[k].up (source, count, destination);
        source = destination;
        count *= 2;
    }
    return top.data();
}

void HalfbandOversampler::downsample (float* interleavedOut, int n)
{
    if (stages.empty())
    {
        std::copy (top.data(), top.data() + 2 * n, interleavedOut);
        return;
    }
    int count = n * overFactor;
    if (topPadding > 0)
        for (int i = 0; i < count; ++i)
            for (int lane = 0; lane < 2; ++lane)
            {
                auto& delayed = paddingLine[static_cast<size_t> (2 * paddingPosition + lane)];
                std::swap (delayed, top[static_cast<size_t> (2 * i + lane)]);
                if (lane == 1)
                    paddingPosition = paddingPosition + 1 == topPadding ? 0 : paddingPosition + 1;
            }

    const float* source = top.data();
    for (size_t step = 0; step < stages.size(); ++step)
    {
        const size_t k = stages.size() - 1 - step;
        float* destination = k == 0 ? interleavedOut : work[step % 2].data();
        count /= 2;
        stages[k].down (source, count, destination);
        source = destination;
    }
}

std::vector<double> HalfbandOversampler::stageImpulseResponse (int stage) const
{
    return design (stages[static_cast<size_t> (stage)].halfTaps);
}
