#include "engine/HalfbandOversampler.h"
#include "engine/MathConstants.h"
#include "tests/engine/AliasAnalysis.h"
#include "tests/engine/EngineTestUtils.h"
#include "tests/engine/ModuleTestUtils.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>

// DISTORT's HQ mode: the shapers oversampled, so that a driven tone's
// harmonics no longer fold back, and every path that meets the distorted
// signal again delayed to match.

namespace
{
const char* const typeNames[] = { "Tube", "Tape", "Diode", "Fold" };

// The loudest aliases allowed, in dB against the harmonics: the three tones
// at -6 dBFS, then the hot case (3217 Hz at -1 dBFS, input +6 dB) that
// drives the shapers into their clamps.
struct Limits
{
    double tones, hot;
};
constexpr Limits limits[] = { { -70.0, -55.0 }, { -70.0, -55.0 }, { -60.0, -45.0 }, { -70.0, -40.0 } };
} // namespace

TEST (DistortHq, AliasesStayFarBelowTheHarmonics)
{
    struct Tone
    {
        double hz;
        float dbfs, inputGainDb;
        bool hot;
    };
    const Tone tones[] = { { 1013.0, -6.0f, 0.0f, false },
                           { 3217.0, -6.0f, 0.0f, false },
                           { 5407.0, -6.0f, 0.0f, false },
                           { 3217.0, -1.0f, 6.0f, true } };
    for (const double rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0 })
        for (const auto& tone : tones)
            for (int type = 0; type < 4; ++type)
                for (const float amount : { 50.0f, 100.0f })
                {
                    const AliasAnalysis::Case c{ rate, tone.hz, tone.dbfs, tone.inputGainDb, type, amount, true };
                    const double db = AliasAnalysis::inharmonicDb (AliasAnalysis::render (c, 1.0), rate, tone.hz);
                    std::printf ("[ aliases  ] %.1f kHz, %.0f Hz at %.0f dBFS%s, %s %.0f %%: %.1f dB\n", rate / 1000.0,
                                 tone.hz, tone.dbfs, tone.hot ? " +6 dB" : "", typeNames[type], amount, db);
                    const double limit = tone.hot ? limits[type].hot : limits[type].tones;
                    EXPECT_LE (db, limit)
                        << typeNames[type] << " " << amount << " % at " << rate << " Hz, " << tone.hz << " Hz";
                }
}

// Each stage's filter as designed: flat to 16 kHz (or 36 % of a lower base
// rate), and far down wherever an image or alias would land in that band.
TEST (DistortHq, HalfbandStagesPassAndStopWhereTheyMust)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        HalfbandOversampler oversampler;
        oversampler.prepare (rate);
        EXPECT_EQ (oversampler.latency(), HalfbandOversampler::latencyFor (rate));
        const double pass = std::min (16000.0 / rate, 0.3628);
        for (int stage = 0; stage < oversampler.stageCount(); ++stage)
        {
            const auto h = oversampler.stageImpulseResponse (stage);
            const double highRate = std::ldexp (1.0, stage + 1); // in base rates
            double worstPassDb = 0.0, worstStopDb = -300.0;
            for (int step = 0; step <= 1000; ++step)
            {
                const double f = 0.5 * step / 1000.0; // of the stage's high rate
                std::complex<double> response;
                for (size_t t = 0; t < h.size(); ++t)
                    response += h[t] * std::polar (1.0, -twoPi * f * static_cast<double> (t));
                const double db = 20.0 * std::log10 (std::abs (response) + 1e-300);
                if (f <= pass / highRate)
                    worstPassDb = std::max (worstPassDb, std::abs (db));
                if (f >= (highRate / 2.0 - pass) / highRate)
                    worstStopDb = std::max (worstStopDb, db);
            }
            EXPECT_LT (worstPassDb, 0.01) << rate << " Hz, stage " << stage;
            EXPECT_LT (worstStopDb, -80.0) << rate << " Hz, stage " << stage;
        }
    }
}

// Where nothing is shaped, HQ is a pure delay: with DISTORT off (and so
// through the master's dry path, mix and width, and the EQ), the output is
// the HQ-off output `latency` samples later, to the bit.
TEST (DistortHq, WithNothingShapedIsAPureDelay)
{
    for (const double rate : { 44100.0, 96000.0, 384000.0 })
    {
        auto params = framingOnlySnapshot();
        params.eqOn = true;
        params.eqLow = 120.0f;
        params.eqTone = 40.0f;
        params.mix = 50.0f;
        params.width = 150.0f;
        std::vector<float> offLeft = sine (4096, 997.0, rate), offRight = sine (4096, 1500.0, rate, 0.3f);
        auto onLeft = offLeft, onRight = offRight;
        EffectEngine off, on;
        prepareEngine (off, params, rate);
        params.disHq = true;
        prepareEngine (on, params, rate);
        runEngine (off, offLeft, offRight, 37);
        runEngine (on, onLeft, onRight, 37);
        const auto latency = static_cast<size_t> (on.latencySamples());
        EXPECT_EQ (latency, static_cast<size_t> (HalfbandOversampler::latencyFor (rate)));
        for (size_t i = 0; i + latency < offLeft.size(); ++i)
        {
            ASSERT_EQ (onLeft[i + latency], offLeft[i]) << rate << " Hz, sample " << i;
            ASSERT_EQ (onRight[i + latency], offRight[i]) << rate << " Hz, sample " << i;
        }
    }
}

// A barely driven DISTORT mixed half with its dry signal, the focus split
// at 300 Hz, and the master half dry: every path meets the shaped band in
// time, so HQ changes the magnitude response by less than 0.5 dB up to
// 16 kHz. Also with DISTORT off.
TEST (DistortHq, KeepsTheResponseOfEveryPathThatMeetsTheShapedBand)
{
    constexpr double rate = 48000.0;
    constexpr int length = 1 << 15;
    // A -40 dBFS exponential sweep from 20 Hz to 20 kHz.
    std::vector<float> sweep (length);
    const double rise = std::log (20000.0 / 20.0);
    for (int i = 0; i < length; ++i)
    {
        const double t = static_cast<double> (i) / length;
        sweep[static_cast<size_t> (i)] =
            static_cast<float> (0.01 * std::sin (twoPi * 20.0 * (length / rate) / rise * (std::exp (rise * t) - 1.0)));
    }
    auto responseDb = [&] (const ParamSnapshot& params)
    {
        std::vector<float> left = sweep, right = sweep;
        left.resize (length + 256, 0.0f);
        right.resize (length + 256, 0.0f);
        EffectEngine engine;
        prepareEngine (engine, params, rate);
        runEngine (engine, left, right);
        const auto latency = static_cast<size_t> (engine.latencySamples());
        std::vector<std::complex<double>> in (2 * length), out (2 * length);
        for (size_t i = 0; i < static_cast<size_t> (length); ++i)
        {
            in[i] = sweep[i];
            out[i] = left[i + latency];
        }
        AliasAnalysis::fft (in);
        AliasAnalysis::fft (out);
        // Third-octave bands from 50 Hz to 16 kHz.
        std::vector<double> bands;
        for (double low = 50.0; low < 16000.0; low *= std::pow (2.0, 1.0 / 3.0))
        {
            double inPower = 0.0, outPower = 0.0;
            for (size_t k = static_cast<size_t> (low / rate * 2 * length);
                 k < static_cast<size_t> (std::min (16000.0, low * std::pow (2.0, 1.0 / 3.0)) / rate * 2 * length); ++k)
            {
                inPower += std::norm (in[k]);
                outPower += std::norm (out[k]);
            }
            bands.push_back (10.0 * std::log10 (outPower / inPower));
        }
        return bands;
    };

    auto slight = framingOnlySnapshot();
    slight.disOn = true;
    slight.disAmt = 5.0f;
    slight.disType = 0;
    slight.disMix = 50.0f;
    slight.disFocus = 300.0f;
    slight.mix = 50.0f;
    auto distortOff = slight;
    distortOff.disOn = false;
    for (const auto& params : { slight, distortOff })
    {
        auto highQuality = params;
        highQuality.disHq = true;
        const auto without = responseDb (params);
        const auto with = responseDb (highQuality);
        for (size_t band = 0; band < without.size(); ++band)
            EXPECT_NEAR (with[band], without[band], 0.5)
                << "band " << band << (params.disOn ? ", DISTORT at 5 %" : ", DISTORT off");
    }
}

// The realtime contract with HQ on for every type, and with HQ switched on
// halfway through a run.
TEST (DistortHq, RepeatsExactlyWithoutAllocating)
{
    for (int type = 0; type < 4; ++type)
    {
        auto params = framingOnlySnapshot();
        params.disOn = true;
        params.disAmt = 80.0f;
        params.disType = type;
        params.disHq = true;
        expectRepeatableWithoutAllocation (params, { 44100.0, 0.3, std::nullopt });
        params.disHq = false;
        auto switched = params;
        switched.disHq = true;
        expectRepeatableWithoutAllocation (params, { 48000.0, 0.3, switched });
    }
}
