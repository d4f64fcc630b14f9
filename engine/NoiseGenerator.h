#pragma once

#include "engine/OnePoleLowPass.h"

#include <cstdint>

// Generated noise of six kinds: 0 Vinyl (hiss and crackle), 1 Tape (hiss),
// 2 Hum (50 Hz mains with harmonics), 3 Static (bursts of crackle), 4 VHS
// (band-limited breathing hiss plus the line whine), 5 Dust (sparse specks);
// any other index gives Dust. Seeds fixed per variation make a prepared
// generator repeat exactly. Level, follow, duck and routing belong to the engine's noise stage.
struct NoiseGenerator
{
    enum Type
    {
        vinyl,
        tape,
        hum,
        staticBursts,
        vhs,
        dust,
        numTypes
    };

    double sampleRate = 48000.0;
    std::uint32_t rngA = 0; // left channel
    std::uint32_t rngB = 0; // right channel
    OnePoleLowPass lp5000[2], lp5500[2], lp800[2], lp6000[2], tone[2];
    float burstEnv[2] = {};
    int burstCount[2] = {};
    float fastDecay = 0.0f;                                   // 1.5 ms per-sample decay of Vinyl clicks
    float slowDecay = 0.0f;                                   // 4 ms per-sample decay of Dust specks
    double humPhase = 0.0, swellPhase = 0.0, linePhase = 0.0; // in cycles

    // Chances per sample of a Vinyl click, a Static burst and a Dust speck.
    double clickChance = 0.0, burstChance = 0.0, speckChance = 0.0;
    double humStep = 0.0, swellStep = 0.0, lineStep = 0.0;
    bool hasLineWhine = false;
    float toneSetting = -1.0f; // the tone the tone filters were set for; -1 before prepare

    void prepare (double newSampleRate, std::uint32_t variation = 0);
    // Starts the random sequences over from the variation's seeds.
    void reseed (std::uint32_t variation);

    // tone01 in 0 … 1 moves the tone low-pass from 700 Hz to 16.8 kHz.
    void setTone (float tone01);

    // One stereo sample of the given type, tone-filtered and scaled to the type's level.
    void generate (int typeIndex, float& outLeft, float& outRight);

private:
    float vinylSample (int channel, std::uint32_t& rng);
    float tapeSample (int channel, std::uint32_t& rng);
    float staticSample (int channel, std::uint32_t& rng);
    float dustSample (int channel, std::uint32_t& rng);
};
