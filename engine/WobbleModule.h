#pragma once

#include "engine/FractionalDelay.h"
#include "engine/RandomWander.h"
#include "engine/Remembered.h"

#include <cstdint>

// Wow and flutter: two sine oscillators and a slow random wander move the read
// position of a short delay line per channel. Depths are scaled so that at
// full amount the wow bends the pitch by about 45 cents and the flutter by
// about 14 cents, whatever their speeds. While inactive the lines keep
// recording, so switching on reads recent audio rather than silence.
struct WobbleModule
{
    double sampleRate = 48000.0;
    DelayRing line[2];
    float wowPhase = 0.0f;  // cycles, 0 … 1
    float flutPhase = 0.0f; // cycles, 0 … 1
    std::uint32_t rng = 0;
    RandomWander wander;  // stepped per active sample, shared by both channels
    float delayMs = 0.0f; // left-channel modulated delay of the last sample, before clamping

    // The depths change only with their inputs (control-rate values), so
    // they are worked out again only when one of those has moved.
    RememberedInputs<4> depthInputs;         // amount, balance, wow and flutter rates
    float wowDepth = 0.0f, flutDepth = 0.0f; // samples
    DelayMemory ownMemory;                   // the lines' memory when the module runs alone

    WobbleModule() { prepare (sampleRate); }

    // Sizes the lines for the rate in a memory of the module's own, and
    // restarts oscillators and wander. Allocates.
    void prepare (double newSampleRate);
    // The same with the lines reserved in `memory`, which the caller places
    // before the module runs.
    void prepare (double newSampleRate, DelayMemory& memory);
    // Starts the wander's random sequence over from the variation's seed
    // (VariationSeed.h); prepare starts it from variation 0's.
    void reseed (std::uint32_t variation);

    // `count` stereo samples in place, all at one set of controls. amount is
    // the effective amount (0 … 1); balance 0 is wow only, 1 flutter only;
    // stereo and mix are 0 … 1.
    void process (float* left, float* right, int count, float amount, float balance, float wowHz, float flutHz,
                  float stereo, float mix);
    // One stereo sample in place.
    void process (float& left, float& right, float amount, float balance, float wowHz, float flutHz, float stereo,
                  float mix)
    {
        process (&left, &right, 1, amount, balance, wowHz, flutHz, stereo, mix);
    }

private:
    // Samples whose modulated delays are worked out together.
    static constexpr int modulationBlock = 16;

    void updateDepths (float amount, float balance, float wowHz, float flutHz);
    // Steps the wander and the oscillators through `count` samples (at most
    // modulationBlock) and gives each sample's delay per channel. The
    // modulation owes nothing to the signal, so it runs ahead of the reads,
    // its library sines together rather than between them.
    void modulateAhead (int count, float wowHz, float flutHz, float stereo, float* delayLeft, float* delayRight);
};
