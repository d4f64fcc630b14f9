#pragma once

#include "engine/FractionalDelay.h"
#include "engine/Remembered.h"
#include "engine/ReverbTank.h"

#include <climits>

// DECAY 0 … 1 as the tail's T60 in seconds: 0.3 s to 6 s (0.3 × 20^decay).
// The editor's SPACE picture draws its tail with the same.
float spaceDecaySeconds (float decayNorm);

// Small modulated reverb added to the dry signal: predelay, a focus filter
// (darker to the left, thinner to the right) and the reverb tank. Runs once
// per sub-block. After a second of inactivity only the predelay lines keep
// recording, so the module then costs next to nothing.
struct SpaceReverb
{
    static constexpr int scratchSize = 128;

    double sampleRate = 48000.0;
    ReverbTank tank;
    DelayRing preLine[2];
    float focusLpCoef = 0.0f, focusLpState[2] = {};
    float focusHpCoef = 0.0f, focusHpState[2] = {}; // low-pass whose output is subtracted
    float scratchIn[2][scratchSize] = {};
    float scratchWet[2][scratchSize] = {};
    float predelaySamples = 2.0f;
    float focus = 99.0f; // last focus applied; out of range until the first one
    bool active = false;
    int idleCount = INT_MAX; // samples since the module became inactive, saturating
    Remembered decaySeconds; // of decayNorm
    DelayMemory ownMemory;   // the lines' memory when the module runs alone

    SpaceReverb() { prepare (sampleRate); }

    // Sizes the lines in a memory of the module's own, resets the tank and
    // filters. Leaves idleCount alone. Allocates.
    void prepare (double newSampleRate);
    // The same with the lines reserved in `memory`, which the caller places
    // before the module runs.
    void prepare (double newSampleRate, DelayMemory& memory);

    // Once per control tick. amount is the effective amount (the wet level),
    // decayNorm 0 … 1 with the flux drift applied, stereo 0 … 1, focusValue -1 … 1.
    void updateControl (float amount, float decayNorm, float stereo, float predelayMs, float focusValue);

    // Sets the focus filter corners for a focus of -1 (400 Hz low-pass) … +1 (1820 Hz high-pass).
    void setFocus (float focusValue);

    // Adds the reverb to n samples of both channels in place.
    void process (float* left, float* right, int n);

private:
    void processChunk (float* left, float* right, int n);
};
