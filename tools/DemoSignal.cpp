/*
 * Synthesises a four-bar groove sample by sample from formulas of the time t; the noise generator
 * is the only sound state carried from one sample to the next. Its fixed seed makes equal
 * arguments give equal buffers. Each pass sums chord voices, bass, kick and hat per channel, and
 * tanh then keeps the sums within -1 to 1.
 */
#include "tools/DemoSignal.h"
#include "engine/MathConstants.h"

#include <cmath>

namespace
{
constexpr double bpm = 96.0;

double midiToHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// Soft saw: a few harmonics, so the distortion has something to bite on.
double softSaw (double phase)
{
    double value = 0.0;
    for (int h = 1; h <= 6; ++h)
        value += std::sin (twoPi * h * phase) / h;
    return value * 0.5;
}
} // namespace

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
{
    const int length = std::max (1, static_cast<int> (seconds * sampleRate));
    juce::AudioBuffer<float> buffer (2, length);
    buffer.clear();

    // Am7 - Fmaj7 - C - G, one chord per bar.
    const int chords[4][4] = { { 57, 60, 64, 67 }, { 53, 57, 60, 64 }, { 48, 55, 60, 64 }, { 55, 59, 62, 67 } };
    const double beat = 60.0 / bpm;
    juce::Random hatNoise (1234);

    for (int i = 0; i < length; ++i)
    {
        const double t = i / sampleRate;
        // At 96 BPM a bar lasts 4 * 0.625 = 2.5 s, so t = 11 s gives 4 % 4 = 0, the first chord
        // again.
        const int bar = static_cast<int> (t / (4 * beat)) % 4;
        const double inBeat = std::fmod (t, beat);
        const double inEighth = std::fmod (t, beat / 2);

        double left = 0.0, right = 0.0;
        for (int v = 0; v < 4; ++v)
        {
            const double f = midiToHz (chords[bar][v]);
            // f * t counts cycles, not radians, because softSaw multiplies by twoPi itself; 0.1 *
            // v starts each voice a tenth of a cycle after the last.
            const double voice = 0.07 * softSaw (f * t + 0.1 * v);
            (v % 2 == 0 ? left : right) += voice;
            (v % 2 == 0 ? right : left) += 0.5 * voice;
        }

        const double bass =
            0.22 * std::sin (twoPi * midiToHz (chords[bar][0] - 12) * t) * std::exp (-3.0 * std::fmod (t, 2 * beat));
        const double kick =
            0.6 * std::sin (twoPi * (50.0 + 120.0 * std::exp (-30.0 * inBeat)) * inBeat) * std::exp (-9.0 * inBeat);
        const double hat = 0.08 * (hatNoise.nextFloat() * 2.0 - 1.0) * std::exp (-60.0 * inEighth);

        left += bass + kick + hat * 0.7;
        right += bass + kick + hat;
        buffer.setSample (0, i, static_cast<float> (std::tanh (left)));
        buffer.setSample (1, i, static_cast<float> (std::tanh (right)));
    }
    return buffer;
}
