#pragma once

#include "engine/FocusSplitFilter.h"

// Cheap digital audio: sample-and-hold down to 2200 captures per second and a
// rounding quantiser down to 8 steps per unit, followed by a smoothing
// low-pass. The balance trades rate reduction against bit reduction; the focus
// split keeps the band below its corner clean.
struct DigitalModule
{
    double sampleRate = 48000.0;
    FocusSplitFilter focus;
    float phase[2] = { 1.0f, 1.0f };
    float held[2] = {};
    float phaseStep = 1.0f; // 1 captures every sample
    float levels = 32768.0f;
    float invLevels = 1.0f / 32768.0f;
    float smootherCoef = 1.0f; // both channels
    float smootherState[2] = {};
    float smootherCutoff = 20000.0f;
    float lastAmount = -1.0f; // -1: phaseStep and levels not yet computed for this rate
    float lastBalance = -1.0f;

    void prepare (double newSampleRate);

    // Once per control tick, with the snapshot's balance and smoothing in
    // percent and the focus in Hz: rate and bits, then focus, then smoothing.
    void updateControl (float effectiveAmount, float balancePercent, float focusHz, float smoothPercent);

    // One stereo sample in place. Does nothing (states frozen) at or below the
    // activity threshold or at mix 0.
    void process (float& left, float& right, float effectiveAmount, float mix);

    // Half-up rounding to the current grid; values beyond +-1 are not clipped.
    float quantise (float value) const;

private:
    void updateRateAndBits (float effectiveAmount, float balance);
    void updateSmoothing (float smoothPercent);
    float processChannel (int channel, float x, float mix);
};
