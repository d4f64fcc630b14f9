#include "engine/MathConstants.h"
#include "engine/Xorshift.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"
#include "presets/FactoryPresets.h"
#include "tests/common/JuceTestRun.h"
#include "tools/Loudness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

// Factory presets against the sound that went in, as a musician compares
// them with the bypass: EBU R128 loudness (libebur128) on material made here
// for the purpose, each piece dual mono at 48 kHz and -18 LUFS. Band-limiting
// presets cannot match drums and a voice with one output gain, so the mix of
// the three is what must match; each piece alone is reported beside it.
namespace
{
constexpr double rate = 48000.0;
constexpr double seconds = 6.0;
constexpr int length = static_cast<int> (rate * seconds);
constexpr double targetLufs = -18.0;

constexpr double matchedWithinLu = 1.5;
constexpr double highestTruePeakDb = -1.0;

using Signal = std::vector<double>;

struct Noise
{
    std::uint32_t state;
    double next() { return whiteFromBits (stepRandom (state)); }
};

// One RBJ biquad section (transposed direct form II), coefficients settable
// while it runs so that a formant can glide.
struct Biquad
{
    enum class Kind
    {
        lowPass,
        highPass,
        bandPass
    };

    void set (Kind kind, double hz, double q)
    {
        const double w = twoPi * hz / rate, alpha = std::sin (w) / (2.0 * q), c = std::cos (w);
        const double a0 = 1.0 + alpha;
        switch (kind)
        {
            case Kind::lowPass:
                b0 = b2 = (1.0 - c) / 2.0 / a0;
                b1 = (1.0 - c) / a0;
                break;
            case Kind::highPass:
                b0 = b2 = (1.0 + c) / 2.0 / a0;
                b1 = -(1.0 + c) / a0;
                break;
            case Kind::bandPass: // 0 dB at the centre
                b0 = alpha / a0;
                b1 = 0.0;
                b2 = -alpha / a0;
                break;
        }
        a1 = -2.0 * c / a0;
        a2 = (1.0 - alpha) / a0;
    }

    double process (double x)
    {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }

    void run (Signal& signal)
    {
        for (auto& x : signal)
            x = process (x);
    }

    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0, z1 = 0.0, z2 = 0.0;
};

Biquad filter (Biquad::Kind kind, double hz, double q)
{
    Biquad f;
    f.set (kind, hz, q);
    return f;
}

// One cycle of a band-limited periodic wave, harmonic h at amplitude
// weight(h), starting at random phases so that the sum has no peaky shape
// of its own. Read with linear interpolation.
struct Wavetable
{
    template <typename Weight>
    Wavetable (int harmonics, Weight weight, Noise& noise)
    {
        for (int h = 1; h <= harmonics; ++h)
        {
            const double phase = noise.next() * twoPi;
            for (size_t i = 0; i < size; ++i)
                table[i] += weight (h) * std::sin (twoPi * h * static_cast<double> (i) / size + phase);
        }
        table[size] = table[0];
    }

    double at (double phase) const // phase in cycles, [0, 1)
    {
        const double position = phase * size;
        const auto i = static_cast<size_t> (position);
        return table[i] + (position - static_cast<double> (i)) * (table[i + 1] - table[i]);
    }

    static constexpr size_t size = 4096;
    std::array<double, size + 1> table{};
};

double midiToHz (int note)
{
    return 440.0 * std::pow (2.0, (note - 69) / 12.0);
}

// A bar of 16 steps at 120 BPM, three bars: kick, snare and hats, with a
// filtered saw bass on the roots A, F and G.
Signal drumsAndBass()
{
    constexpr double step = 0.125;
    const auto at = [] (double t) { return static_cast<int> (t * rate); };
    Signal kick (length), snareTone (length), snareNoise (length), hats (length), bass (length);
    Noise noise{ 0x2545f491u };
    Wavetable saw (
        24, [] (int h) { return 1.0 / h; }, noise);

    const char* kicks = "x.....x.x.....x.";
    const char* snares = "....x.......x...";
    const char* bassNotes = "x..x..x.x..x..x.";
    const int roots[] = { 33, 29, 31 }; // A1, F1, G1
    for (int bar = 0; bar < 3; ++bar)
        for (int s = 0; s < 16; ++s)
        {
            const int start = at ((bar * 16 + s) * step);
            for (int i = start; i < std::min (length, start + at (0.45)); ++i)
            {
                const double t = (i - start) / rate;
                if (kicks[s] == 'x')
                    kick[static_cast<size_t> (i)] +=
                        std::sin (twoPi * (50.0 * t + 110.0 * 0.03 * (1.0 - std::exp (-t / 0.03)))) *
                            std::exp (-t / 0.18) +
                        0.3 * noise.next() * std::exp (-t / 0.002);
                if (snares[s] == 'x')
                {
                    snareTone[static_cast<size_t> (i)] += 0.35 * std::sin (twoPi * 190.0 * t) * std::exp (-t / 0.05);
                    snareNoise[static_cast<size_t> (i)] += noise.next() * std::exp (-t / 0.09);
                }
                if (s % 2 == 0)
                    hats[static_cast<size_t> (i)] += noise.next() * std::exp (-t / (s == 14 ? 0.15 : 0.025));
            }
            if (bassNotes[s] == 'x')
            {
                const double hz = midiToHz (roots[bar]);
                for (int i = start; i < std::min (length, start + at (3 * step)); ++i)
                {
                    const double t = (i - start) / rate, left = 3 * step - t;
                    const double envelope = std::min ({ 1.0, t / 0.003, left / 0.01 }) * std::exp (-t / 0.25);
                    bass[static_cast<size_t> (i)] += envelope * saw.at (std::fmod (hz * t, 1.0));
                }
            }
        }
    filter (Biquad::Kind::bandPass, 1800.0, 0.7).run (snareNoise);
    auto hatFilter = filter (Biquad::Kind::highPass, 7000.0, 0.7);
    hatFilter.run (hats);
    filter (Biquad::Kind::highPass, 7000.0, 0.7).run (hats);
    filter (Biquad::Kind::lowPass, 700.0, 0.7).run (bass);

    Signal out (length);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = 0.9 * kick[i] + snareTone[i] + 0.6 * snareNoise[i] + 0.25 * hats[i] + 0.5 * bass[i];
    return out;
}

// A minor ninth held for the whole length: six notes, each two slightly
// detuned soft saws, a slow swell in and a short release.
Signal sustainedChord()
{
    Signal out (length);
    Noise noise{ 0x9e3779b9u };
    for (const int note : { 45, 52, 55, 60, 64, 71 })
        for (const double cents : { -5.0, 5.0 })
        {
            const double hz = midiToHz (note) * std::pow (2.0, cents / 1200.0);
            const int harmonics = std::min (40, static_cast<int> (12000.0 / hz));
            const Wavetable wave (
                harmonics, [] (int h) { return std::exp (-(h - 1) / 8.0) / h; }, noise);
            const double start = noise.next() * 0.5 + 0.5;
            for (int i = 0; i < length; ++i)
            {
                const double t = i / rate;
                const double envelope = 0.5 - 0.5 * std::cos (std::min (1.0, t / 0.4) * twoPi / 2.0);
                const double release = std::min (1.0, (seconds - t) / 0.2);
                out[static_cast<size_t> (i)] += envelope * release * wave.at (std::fmod (start + hz * t, 1.0));
            }
        }
    return out;
}

// A voice-like signal: a glottal pulse train (harmonics falling 6 dB an
// octave) with vibrato and a falling phrase melody, through three gliding
// formant resonances, gated into syllables with a fricative at some starts,
// phrases of seven syllables with a breath between.
Signal voiceLike()
{
    struct Vowel
    {
        double formants[3];
    };
    const Vowel vowels[] = { { { 800, 1200, 2500 } },
                             { { 300, 2300, 3000 } },
                             { { 350, 800, 2400 } },
                             { { 500, 1800, 2500 } },
                             { { 500, 900, 2400 } } };
    const double formantGain[] = { 1.0, 0.5, 0.25 }, bandwidth[] = { 80.0, 100.0, 120.0 };

    Noise noise{ 0x6a09e667u };
    const Wavetable pulse (
        60, [] (int h) { return 1.0 / h; }, noise);
    Signal out (length);
    std::array<Biquad, 3> resonance;
    auto fricative = filter (Biquad::Kind::highPass, 4000.0, 0.7);
    double formants[3] = { 500, 1500, 2500 };
    double phase = 0.0;

    constexpr double syllable = 0.22, voiced = 0.17, breath = 0.35;
    constexpr int perPhrase = 7;
    constexpr double phrase = perPhrase * syllable + breath;
    for (int i = 0; i < length; ++i)
    {
        const double t = i / rate, inPhrase = std::fmod (t, phrase);
        const int phraseIndex = static_cast<int> (t / phrase), s = static_cast<int> (inPhrase / syllable);
        const double inSyllable = inPhrase - s * syllable;
        const bool sounding = s < perPhrase && inSyllable < voiced;
        const int syllableIndex = phraseIndex * perPhrase + s;
        const auto& vowel = vowels[(syllableIndex * 3 + phraseIndex) % 5];

        const double f0 = (165.0 - 35.0 * inPhrase / phrase) * (1.0 + 0.08 * (s % 3 == 1)) *
                          (1.0 + 0.015 * std::sin (twoPi * 5.5 * t));
        phase = std::fmod (phase + f0 / rate, 1.0);

        const double glide = 1.0 - std::exp (-1.0 / (0.03 * rate));
        for (int k = 0; k < 3; ++k)
            formants[k] += glide * (vowel.formants[k] - formants[k]);
        if (i % 16 == 0)
            for (int k = 0; k < 3; ++k)
                resonance[static_cast<size_t> (k)].set (Biquad::Kind::bandPass, formants[k],
                                                        formants[k] / bandwidth[k]);

        double gate = 0.0;
        if (sounding)
            gate = std::min ({ 1.0, inSyllable / 0.025, (voiced - inSyllable) / 0.05 });
        const double source = gate * (pulse.at (phase) + 0.02 * noise.next());
        double sample = 0.0;
        for (int k = 0; k < 3; ++k)
            sample += formantGain[k] * resonance[static_cast<size_t> (k)].process (source);

        const bool hiss = s < perPhrase && syllableIndex % 3 == 0 && inSyllable < 0.04;
        sample += 0.15 * fricative.process (hiss ? noise.next() * (1.0 - inSyllable / 0.04) : 0.0);
        out[static_cast<size_t> (i)] = sample;
    }
    return out;
}

juce::AudioBuffer<float> dualMono (const Signal& signal, double gain)
{
    juce::AudioBuffer<float> audio (2, length);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < length; ++i)
            audio.setSample (ch, i, static_cast<float> (gain * signal[static_cast<size_t> (i)]));
    return audio;
}

juce::AudioBuffer<float> atTargetLoudness (const Signal& signal)
{
    const double lufs = measureLevels (dualMono (signal, 1.0), rate).integratedLufs;
    return dualMono (signal, std::pow (10.0, (targetLufs - lufs) / 20.0));
}

struct Material
{
    const char* name;
    juce::AudioBuffer<float> audio;
};

// The three pieces at -18 LUFS each and their mix, which the gain brings back
// to -18 LUFS.
std::vector<Material> makeMaterials()
{
    const Signal pieces[] = { drumsAndBass(), sustainedChord(), voiceLike() };
    const double weights[] = { 1.0, 0.5, 0.7 };
    std::vector<Material> materials;
    Signal mix (length);
    for (size_t k = 0; k < std::size (pieces); ++k)
    {
        const double lufs = measureLevels (dualMono (pieces[k], 1.0), rate).integratedLufs;
        const double gain = std::pow (10.0, (targetLufs - lufs) / 20.0);
        for (size_t i = 0; i < mix.size(); ++i)
            mix[i] += weights[k] * gain * pieces[k][i];
    }
    materials.push_back ({ "drums+bass", atTargetLoudness (pieces[0]) });
    materials.push_back ({ "chord", atTargetLoudness (pieces[1]) });
    materials.push_back ({ "voice", atTargetLoudness (pieces[2]) });
    materials.push_back ({ "mix", atTargetLoudness (mix) });
    return materials;
}

struct Figures
{
    double lu = 0.0;       // integrated loudness against the dry material
    double truePeak = 0.0; // dBTP
};

// Rounded as printed, without a "-0.0".
double tenths (double value)
{
    return std::round (value * 10.0) / 10.0 + 0.0;
}

// The material through a prepared instance, in blocks of 512 as a host plays
// it; as long as it went in (the level a musician compares while it plays).
// The figures are the same on every run: the variation every instance had
// before instances varied (a new one draws its own).
void pinVariation (TolvanGrishProcessor& processor)
{
    auto* variation = processor.apvts.getParameter (ParamIDs::variation);
    variation->setValueNotifyingHost (variation->convertTo0to1 (0.0f));
}

juce::AudioBuffer<float> render (TolvanGrishProcessor& processor, const juce::AudioBuffer<float>& dry)
{
    juce::AudioBuffer<float> audio (dry);
    juce::MidiBuffer midi;
    for (int start = 0; start < length; start += 512)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), 2, start, std::min (512, length - start));
        processor.processBlock (block, midi);
    }
    return audio;
}
} // namespace

TEST (FactoryPresetLoudness, EveryPresetPlaysAtTheLevelItCameIn)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    const auto materials = makeMaterials();
    std::vector<double> dryLufs;
    for (const auto& material : materials)
    {
        const auto dry = measureLevels (material.audio, rate);
        ASSERT_NEAR (dry.integratedLufs, targetLufs, 0.05) << material.name;
        dryLufs.push_back (dry.integratedLufs);
        std::printf ("dry %-10s %6.1f LUFS %6.1f dBTP\n", material.name, tenths (dry.integratedLufs),
                     tenths (dry.truePeakDb));
    }

    // The instances are made and given their program here, on the message
    // thread, and each plays on a thread of its own, as on a host's.
    const auto& presets = factoryPresets();
    std::vector<std::unique_ptr<TolvanGrishProcessor>> processors;
    for (size_t p = 0; p < presets.size() * materials.size(); ++p)
    {
        processors.push_back (std::make_unique<TolvanGrishProcessor>());
        pinVariation (*processors.back());
        processors.back()->setCurrentProgram (static_cast<int> (p / materials.size()));
        processors.back()->prepareToPlay (rate, 512);
    }
    std::vector<Figures> figures (processors.size());
    std::atomic<size_t> next{ 0 };
    std::vector<std::thread> players (std::clamp (std::thread::hardware_concurrency(), 1u, 8u));
    for (auto& player : players)
        player = std::thread (
            [&]
            {
                for (size_t p; (p = next++) < processors.size();)
                {
                    const auto m = p % materials.size();
                    const auto out = measureLevels (render (*processors[p], materials[m].audio), rate);
                    figures[p] = { out.integratedLufs - dryLufs[m], out.truePeakDb };
                }
            });
    for (auto& player : players)
        player.join();

    std::printf ("%-22s", "LU against dry / dBTP");
    for (const auto& material : materials)
        std::printf (" | %-13s", material.name);
    std::printf ("\n");
    for (size_t preset = 0; preset < presets.size(); ++preset)
    {
        std::printf ("%-22s", presets[preset].name);
        for (size_t m = 0; m < materials.size(); ++m)
        {
            const auto& f = figures[preset * materials.size() + m];
            std::printf (" | %+5.1f %+6.1f ", tenths (f.lu), tenths (f.truePeak));
        }
        std::printf ("%s\n", preset == 0 ? "  (every control at its default: not held)" : "");
    }
    std::printf ("rendered and measured in %.1f s\n", (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0);

    // Default is every control at its default, at whatever level that gives;
    // it is printed above for comparison.
    const size_t mix = materials.size() - 1;
    for (size_t preset = 1; preset < presets.size(); ++preset)
    {
        SCOPED_TRACE (presets[preset].name);
        const auto& f = figures[preset * materials.size() + mix];
        EXPECT_NEAR (f.lu, 0.0, matchedWithinLu) << "LU against the dry mix";
        EXPECT_LE (f.truePeak, highestTruePeakDb) << "dBTP on the mix";
    }
}

namespace
{
constexpr double lowBandHz = 150.0;

struct LowBand
{
    double correlation = 1.0;   // of left and right below lowBandHz
    double monoSumLossDb = 0.0; // the mono sum's low band against the channels'
};

// Left and right through a fourth-order low-pass at lowBandHz, then how alike
// they are and what a mono sum of them keeps.
LowBand lowBandOf (const juce::AudioBuffer<float>& audio)
{
    std::array<Biquad, 4> stages{ filter (Biquad::Kind::lowPass, lowBandHz, 0.5411961),
                                  filter (Biquad::Kind::lowPass, lowBandHz, 1.3065630),
                                  filter (Biquad::Kind::lowPass, lowBandHz, 0.5411961),
                                  filter (Biquad::Kind::lowPass, lowBandHz, 1.3065630) };
    double ll = 0.0, rr = 0.0, lr = 0.0, mm = 0.0;
    // Past the first half second, where the preset's modules have settled.
    const int from = static_cast<int> (rate / 2);
    for (int i = 0; i < audio.getNumSamples(); ++i)
    {
        const double l = stages[1].process (stages[0].process (audio.getSample (0, i)));
        const double r = stages[3].process (stages[2].process (audio.getSample (1, i)));
        if (i < from)
            continue;
        ll += l * l;
        rr += r * r;
        lr += l * r;
        mm += 0.25 * (l + r) * (l + r);
    }
    LowBand band;
    band.correlation = lr / std::sqrt (std::max (ll * rr, 1e-30));
    band.monoSumLossDb = 10.0 * std::log10 (0.5 * (ll + rr) / std::max (mm, 1e-30));
    return band;
}
} // namespace

// A mono source stays mono in the lows where a club system or a phone sums
// the channels: with LOW MONO at 150 Hz, the defaults' wide modules (WOBBLE
// de-syncs its channels across the whole band) leave the dual-mono drums'
// lows centred; every preset's figures are printed.
TEST (FactoryPresetWidth, LowMonoKeepsAMonoSourcesLowsCentred)
{
    const auto drums = atTargetLoudness (drumsAndBass());
    enum class LowMonoSetting
    {
        asThePresetHasIt,
        off,
        at150Hz
    };
    const auto measure = [&] (int program, LowMonoSetting lowMono)
    {
        TolvanGrishProcessor processor;
        pinVariation (processor);
        processor.setCurrentProgram (program);
        auto* on = processor.apvts.getParameter (ParamIDs::lowMonoOn);
        if (lowMono == LowMonoSetting::off)
            on->setValueNotifyingHost (0.0f);
        if (lowMono == LowMonoSetting::at150Hz)
        {
            on->setValueNotifyingHost (1.0f);
            auto* corner = processor.apvts.getParameter (ParamIDs::lowMonoHz);
            corner->setValueNotifyingHost (corner->convertTo0to1 (150.0f));
        }
        processor.prepareToPlay (rate, 512);
        return lowBandOf (render (processor, drums));
    };

    // The presets that keep their lows centred are shown without it too.
    const auto& presets = factoryPresets();
    std::printf ("%-22s | below %.0f Hz: correlation, mono-sum loss (dB)\n", "dual-mono drums", lowBandHz);
    for (size_t preset = 0; preset < presets.size(); ++preset)
    {
        const auto band = measure (static_cast<int> (preset), LowMonoSetting::asThePresetHasIt);
        std::printf ("%-22s | %5.2f %5.1f", presets[preset].name, band.correlation, tenths (band.monoSumLossDb));
        TolvanGrishProcessor loaded;
        loaded.setCurrentProgram (static_cast<int> (preset));
        if (loaded.apvts.getRawParameterValue (ParamIDs::lowMonoOn)->load() > 0.5f)
        {
            const auto without = measure (static_cast<int> (preset), LowMonoSetting::off);
            std::printf (" (LOW MONO off: %5.2f %5.1f)", without.correlation, tenths (without.monoSumLossDb));
        }
        std::printf ("\n");
    }
    const auto defaults = measure (0, LowMonoSetting::off), centred = measure (0, LowMonoSetting::at150Hz);
    std::printf ("%-22s | %5.2f %5.1f (LOW MONO off: %5.2f %5.1f)\n", "Default + LOW MONO 150", centred.correlation,
                 tenths (centred.monoSumLossDb), defaults.correlation, tenths (defaults.monoSumLossDb));
    EXPECT_GE (centred.correlation, 0.95);
    EXPECT_LE (centred.monoSumLossDb, 1.0);
}

int main (int argc, char** argv)
{
    return runJuceTests (argc, argv);
}
