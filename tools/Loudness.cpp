#include "tools/Loudness.h"

#include <cmath>
#include <limits>
#include <vector>

#if GRISH_HAVE_EBUR128
#include <ebur128.h>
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
    auto* state = ebur128_init (static_cast<unsigned int> (channels), static_cast<unsigned long> (rate),
                                EBUR128_MODE_I | EBUR128_MODE_TRUE_PEAK);
    if (state == nullptr)
        return report;
    constexpr int chunk = 4096;
    std::vector<float> interleaved (static_cast<size_t> (chunk * channels));
    for (int start = 0; start < length; start += chunk)
    {
        const int n = std::min (chunk, length - start);
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto* samples = audio.getReadPointer (ch, start);
            for (int i = 0; i < n; ++i)
                interleaved[static_cast<size_t> (i * channels + ch)] = samples[i];
        }
        ebur128_add_frames_float (state, interleaved.data(), static_cast<size_t> (n));
    }
    double truePeak = 0.0;
    for (int ch = 0; ch < channels; ++ch)
    {
        double channelPeak = 0.0;
        if (ebur128_true_peak (state, static_cast<unsigned int> (ch), &channelPeak) == EBUR128_SUCCESS)
            truePeak = std::max (truePeak, channelPeak);
    }
    report.truePeakDb = gainToDb (std::max (truePeak, peak)); // never below the samples themselves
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
