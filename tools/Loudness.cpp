#include "tools/Loudness.h"
#include "engine/MathConstants.h"

#include <cmath>
#include <limits>
#include <mutex>
#include <vector>

#if GRISH_HAVE_EBUR128
#include <ebur128.h>
#endif

#if GRISH_HAVE_EBUR128
namespace
{
// The first meter fills tables shared by all of them; meters made at once
// on several threads take turns. Each meter's work is its own.
ebur128_state* makeMeter (int channels, double rate, int mode)
{
    static std::mutex turns;
    const std::lock_guard<std::mutex> lock (turns);
    return ebur128_init (static_cast<unsigned int> (channels), static_cast<unsigned long> (rate), mode);
}

void feed (ebur128_state* state, const juce::AudioBuffer<float>& audio, int start, int end)
{
    const int channels = audio.getNumChannels();
    constexpr int chunk = 4096;
    std::vector<float> interleaved (static_cast<size_t> (chunk * channels));
    for (int from = start; from < end; from += chunk)
    {
        const int n = std::min (chunk, end - from);
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* samples = audio.getReadPointer (ch, from);
            for (int i = 0; i < n; ++i)
                interleaved[static_cast<size_t> (i * channels + ch)] = samples[i];
        }
        ebur128_add_frames_float (state, interleaved.data(), static_cast<size_t> (n));
    }
}

// libebur128's true-peak interpolator: a 49-tap Hann-windowed sinc, 4x below
// 96 kHz, 2x below 192 kHz, none above. Each of its outputs is a sum of the
// last 13 input samples times one phase's coefficients, so it can exceed
// the largest of those samples by no more than the largest sum of a phase's
// coefficient magnitudes.
double interpolatorGain (double rate)
{
    const int factor = rate < 96000 ? 4 : rate < 192000 ? 2 : 1;
    if (factor == 1)
        return 1.0;
    constexpr int taps = 49;
    std::vector<double> sums (static_cast<size_t> (factor));
    for (int j = 0; j < taps; ++j)
    {
        const double m = j - (taps - 1) / 2.0;
        const double x = m * pi / factor;
        double c = std::abs (m) > 1.0e-6 ? std::sin (x) / x : 1.0;
        c *= 0.5 * (1.0 - std::cos (2.0 * pi * j / (taps - 1)));
        sums[static_cast<size_t> (j % factor)] += std::abs (c);
    }
    return *std::max_element (sums.begin(), sums.end());
}

// The largest true peak libebur128's meter finds over samples [from, to) of
// every channel (at least `atLeast`), or NaN when no meter could be made.
double meterTruePeak (const juce::AudioBuffer<float>& audio, double rate, int from, int to, double atLeast)
{
    auto* state = makeMeter (audio.getNumChannels(), rate, EBUR128_MODE_TRUE_PEAK);
    if (state == nullptr)
        return std::numeric_limits<double>::quiet_NaN();
    feed (state, audio, from, to);
    double peak = atLeast;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
    {
        double channelPeak = 0.0;
        if (ebur128_true_peak (state, static_cast<unsigned int> (ch), &channelPeak) == EBUR128_SUCCESS)
            peak = std::max (peak, channelPeak);
    }
    ebur128_destroy (&state);
    return peak;
}

// The true peak as libebur128 measures it over the whole file, found by
// running its meter only where the peak can be: past the stretches whose
// samples, times the interpolator's largest gain, stay below the sample
// peak. Each stretch it runs over starts a block early, so the meter's
// history there is that of a run over the whole file (the interpolator
// remembers 13 samples), and what the early block gives is bounded the
// same way. The figure is the same; the oversampling, most of the cost of
// the report, runs over a fraction of most files.
double truePeakOf (const juce::AudioBuffer<float>& audio, double rate, double samplePeak)
{
    const int channels = audio.getNumChannels(), length = audio.getNumSamples();
    if (samplePeak <= 0.0 || rate >= 192000)
        return samplePeak; // silence; or no oversampling at this rate
    constexpr int block = 256;
    const int blocks = (length + block - 1) / block;
    std::vector<float> blockPeak (static_cast<size_t> (blocks));
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* samples = audio.getReadPointer (ch);
        for (int b = 0; b < blocks; ++b)
            for (int i = b * block; i < std::min (length, (b + 1) * block); ++i)
                blockPeak[static_cast<size_t> (b)] =
                    std::max (blockPeak[static_cast<size_t> (b)], std::abs (samples[i]));
    }
    // A block's outputs reach back into the block before it; 1e-4 covers
    // the rounding of the interpolator's sums.
    const double reach = interpolatorGain (rate) * (1.0 + 1.0e-4);
    auto mayHoldPeak = [&] (int b)
    {
        const double local =
            std::max (blockPeak[static_cast<size_t> (b)], b > 0 ? blockPeak[static_cast<size_t> (b - 1)] : 0.0f);
        return local * reach >= samplePeak;
    };
    double truePeak = samplePeak;
    for (int b = 0; b < blocks;)
    {
        if (! mayHoldPeak (b))
        {
            ++b;
            continue;
        }
        int end = b;
        while (end < blocks && mayHoldPeak (end))
            ++end;
        truePeak = meterTruePeak (audio, rate, std::max (0, b - 1) * block, std::min (length, end * block), truePeak);
        if (std::isnan (truePeak))
            return truePeak;
        b = end;
    }
    return truePeak;
}
} // namespace
#endif

double gainToDb (double gain)
{
    return gain > 0.0 ? 20.0 * std::log10 (gain) : -std::numeric_limits<double>::infinity();
}

bool loudnessMeasured()
{
    return GRISH_HAVE_EBUR128 != 0;
}

LevelReport measureLevels (const juce::AudioBuffer<float>& audio, double rate)
{
    LevelReport report;
    const int channels = audio.getNumChannels(), length = audio.getNumSamples();
    double peak = 0.0, sumSquares = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        const auto* samples = audio.getReadPointer (ch);
        for (int i = 0; i < length; ++i)
        {
            const double s = std::abs (samples[i]);
            peak = std::max (peak, s);
            sumSquares += s * s;
            report.overFullScale += s > 1.0 ? 1 : 0;
        }
    }
    report.peakDb = gainToDb (peak);
    report.rmsDb = gainToDb (std::sqrt (sumSquares / std::max (1, channels * length)));
    const auto unmeasured = std::numeric_limits<double>::quiet_NaN();
    report.truePeakDb = report.integratedLufs = report.shortSoundLufs = unmeasured;

#if GRISH_HAVE_EBUR128
    report.truePeakDb = gainToDb (truePeakOf (audio, rate, peak));
    auto* state = makeMeter (channels, rate, EBUR128_MODE_I);
    if (state == nullptr)
        return report;
    feed (state, audio, 0, length);
    double loudness = 0.0;
    if (length >= static_cast<int> (shortestLoudnessSeconds * rate))
    {
        if (ebur128_loudness_global (state, &loudness) == EBUR128_SUCCESS)
            report.integratedLufs = loudness;
    }
    else if (length > 0)
    {
        // The momentary window over exactly the sound: the whole of it, with
        // nothing but the silence before it in the meter's history.
        const auto window = static_cast<unsigned long> (std::max (1.0, std::floor (length * 1000.0 / rate)));
        if (ebur128_loudness_window (state, window, &loudness) == EBUR128_SUCCESS)
            report.shortSoundLufs = loudness;
    }
    ebur128_destroy (&state);
#else
    juce::ignoreUnused (rate);
#endif
    return report;
}

double truePeakOverAll (const juce::AudioBuffer<float>& audio, double rate)
{
    double peak = 0.0;
    for (int ch = 0; ch < audio.getNumChannels(); ++ch)
        peak = std::max (peak, static_cast<double> (audio.getMagnitude (ch, 0, audio.getNumSamples())));
#if GRISH_HAVE_EBUR128
    // Without a meter the sample peak is what there is.
    if (const auto truePeak = meterTruePeak (audio, rate, 0, audio.getNumSamples(), peak); ! std::isnan (truePeak))
        peak = truePeak;
#else
    juce::ignoreUnused (rate);
#endif
    return peak;
}
