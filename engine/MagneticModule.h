#pragma once

#include "engine/RandomWander.h"
#include "engine/Remembered.h"

#include <cstdint>

// Worn tape: two one-pole low-passes dull the highs, a slow random wander
// moves the level, a sine shakes it quickly, and random dropouts dip it for
// 30 to 170 ms. The balance moves between wear (high loss and wander) and
// flutter (shaking). Each channel has its own random state; the stereo
// control blends the right gain between the left's and its own.
struct MagneticModule
{
    double sampleRate = 48000.0;
    std::uint32_t rng[2] = {};
    float lp1Coef = 0.0f, lp1State[2] = {};
    float lp2Coef = 0.0f, lp2State[2] = {};
    RandomWander wander[2]; // level wander, shares each channel's generator with the dropouts
    float phase[2] = {};    // shaking oscillator, cycles
    float dropGain[2] = {}; // smoothed dropout gain, 1 when no dropout
    float dropTarget[2] = {};
    int dropCountdown[2] = {}; // samples left in the current dropout, 0 when none
    float fallCoef = 0.0f;
    float riseCoef = 0.0f;
    float lastCutoff = 0.0f;                          // high-loss corner the low-pass coefficients were computed for
    float lastAmount = -1.0f, lastWearWeight = -1.0f; // what lastCutoff came from; -1 before the first
    float gainTap = 1.0f;                             // left-channel gain of the last sample

    // Per-sample factors of the rate and dropout controls, worked out again
    // only when those have moved.
    RememberedInputs<2> stepsFor; // rate, dropouts
    float rateScale = 1.0f;       // the wander's clock speed
    float shakeStep = 0.0f;       // shaking cycles per sample before the wander's nudge
    float dropChance = 0.0f;      // chance per sample that a dropout starts

    MagneticModule() { prepare (sampleRate); }

    void prepare (double newSampleRate);
    // Starts the dropouts' and the wander's random sequences over from the
    // variation's seeds (VariationSeed.h); prepare starts them from variation 0's.
    void reseed (std::uint32_t variation);

    // `count` stereo samples in place, all at one set of controls. amount is
    // the effective amount (0 … 1); balance 0 is wear only, 1 flutter only;
    // dropouts and stereo are 0 … 1. Returns the lowest left-channel gain
    // among them (1 while inactive).
    float process (float* left, float* right, int count, float amount, float balance, float rateHz, float dropouts,
                   float stereo);
    // One stereo sample in place.
    void process (float& left, float& right, float amount, float balance, float rateHz, float dropouts, float stereo)
    {
        process (&left, &right, 1, amount, balance, rateHz, dropouts, stereo);
    }

private:
    // Samples whose gains are worked out together, ahead of the filters: the
    // gains owe nothing to the signal.
    static constexpr int gainBlock = 16;

    // One sample of a channel's wander, shaking phase and dropouts; gives the
    // wander's drift and returns the shaking's phase, in cycles.
    float stepChannel (int channel, float amount, float& drift);
    // A channel's gain from that sample's drift, shaking sine and dropout gain.
    static float gainOf (float drift, float shakeSine, float drop, float amount, float wearWeight, float flutterWeight);
    void updateSteps (float rateHz, float dropouts);
    void updateLowPass (float amount, float wearWeight);
};
