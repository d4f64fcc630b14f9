#pragma once

#include "engine/EffectEngine.h"
#include "engine/MathConstants.h"

#include <cmath>
#include <complex>
#include <vector>

// How much a tone through DISTORT folds back: the energy between the
// harmonics (inharmonic, aliases) against the energy on them, inside
// 20 Hz - 16 kHz, from one Blackman-windowed spectrum of the left channel
// after the first half second. Tones that divide the rate put aliases on
// harmonics and hide them; the cases use tones that do not.
namespace AliasAnalysis
{
struct Case
{
    double rate;
    double toneHz;
    float toneDbfs;
    float inputGainDb;
    int type;     // 0 Tube, 1 Tape, 2 Diode, 3 Fold
    float amount; // percent
    bool highQuality;
};

// DISTORT alone (every other module and the EQ off), the tone on both
// channels for `seconds`; returns the left channel.
inline std::vector<float> render (const Case& c, double seconds = 2.0)
{
    EffectEngine engine;
    engine.prepare (c.rate);
    auto& p = engine.params;
    switchAllModules (p, false);
    switchModule (p, ModuleId::distort, true);
    p.eqOn = false;
    p.disType = c.type;
    p.disAmt = c.amount;
    p.inGain = c.inputGainDb;
    p.disHq = c.highQuality;

    const int total = static_cast<int> (seconds * c.rate);
    std::vector<float> out (static_cast<size_t> (total));
    const double amplitude = std::pow (10.0, c.toneDbfs / 20.0);
    float left[EffectEngine::maxBlockSize], right[EffectEngine::maxBlockSize];
    for (int start = 0; start < total; start += EffectEngine::maxBlockSize)
    {
        const int n = std::min (EffectEngine::maxBlockSize, total - start);
        for (int i = 0; i < n; ++i)
            left[i] = right[i] = static_cast<float> (amplitude * std::sin (twoPi * c.toneHz * (start + i) / c.rate));
        engine.process (left, right, n);
        std::copy (left, left + n, out.begin() + start);
    }
    return out;
}

inline void fft (std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t length = 2; length <= n; length <<= 1)
    {
        const double angle = -twoPi / static_cast<double> (length);
        const std::complex<double> step (std::cos (angle), std::sin (angle));
        for (size_t i = 0; i < n; i += length)
        {
            std::complex<double> w (1.0);
            for (size_t k = 0; k < length / 2; ++k, w *= step)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + length / 2] * w;
                a[i + k] = u + v;
                a[i + k + length / 2] = u - v;
            }
        }
    }
}

// Power per bin (up to half the rate) of the longest power-of-two stretch
// after the first half second, Blackman-windowed.
inline std::vector<double> spectrum (const std::vector<float>& signal, double rate)
{
    const size_t skip = static_cast<size_t> (0.5 * rate);
    size_t n = 1;
    while (n * 2 <= signal.size() - skip)
        n *= 2;
    std::vector<std::complex<double>> bins (n);
    for (size_t i = 0; i < n; ++i)
    {
        const double phase = twoPi * static_cast<double> (i) / static_cast<double> (n - 1);
        const double window = 0.42 - 0.5 * std::cos (phase) + 0.08 * std::cos (2.0 * phase);
        bins[i] = window * signal[skip + i];
    }
    fft (bins);
    std::vector<double> power (n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        power[k] = std::norm (bins[k]);
    return power;
}

// Inharmonic against harmonic energy in 20 Hz - 16 kHz, in dB.
inline double inharmonicDb (const std::vector<float>& signal, double rate, double toneHz)
{
    const auto power = spectrum (signal, rate);
    const double binHz = rate / (2.0 * static_cast<double> (power.size()));
    constexpr double guardBins =
        16.0; // the Blackman main lobe is 3 bins each side; its side lobes fall below -100 dB by 16
    double harmonic = 0.0, inharmonic = 0.0;
    for (size_t k = 0; k < power.size(); ++k)
    {
        const double hz = static_cast<double> (k) * binHz;
        if (hz < 20.0 || hz > 16000.0)
            continue;
        const double order = std::round (hz / toneHz);
        const bool onHarmonic = order >= 1.0 && std::abs (hz - order * toneHz) <= guardBins * binHz;
        (onHarmonic ? harmonic : inharmonic) += power[k];
    }
    return 10.0 * std::log10 ((inharmonic + 1e-300) / (harmonic + 1e-300));
}
} // namespace AliasAnalysis
