#pragma once

#include "engine/FocusSplitFilter.h"
#include "engine/HalfbandOversampler.h"
#include "engine/StereoDelay.h"

// Waveshaping saturation. The band above the focus frequency is driven into
// one of four shapers (see distortShape) while the band below is added back
// clean; drive rises with the effective amount and the level is compensated,
// so the amount changes the colour more than the loudness.
struct DistortModule
{
    double sampleRate = 48000.0;
    FocusSplitFilter focus;
    float tapeCoef = 1.0f; // both channels
    float tapeState[2] = {};
    float dcCoef = 0.0f;
    float dcState[2] = {};
    float drive = 1.0f;
    float makeup = 1.0f;
    float lastAmount = -1.0f; // forces the first control update to compute drive and makeup

    static constexpr int tapeType = 1;

    void prepare (double newSampleRate);

    // Once per control tick: drive and makeup from the amount, then the focus split.
    void updateControl (float effectiveAmount, float focusHz);

    // One stereo sample in place. Does nothing (states frozen) at or below the
    // activity threshold or at mix 0.
    void process (float& left, float& right, float effectiveAmount, int typeIndex, float mix);

    // HQ: the shapers run oversampled (HalfbandOversampler), everything else
    // at the base rate as before. Switching restarts the path from silence.
    void setHighQuality (bool on);
    bool isHighQuality() const { return highQuality; }
    // The delay HQ adds at the prepared rate, in samples.
    int highQualityLatency() const { return oversampler.latency(); }

    // HQ only: n (1 ... 16) stereo samples in place, each delayed by
    // highQualityLatency(). The low band and the dry signal wait in delay lines for the
    // shaped band, and the path runs on while the module is inactive (then
    // passing the input delayed), so it is current when it comes back.
    void processSpanHighQuality (float* left, float* right, int n, float effectiveAmount, int typeIndex, float mix);

private:
    float processChannel (int channel, float x, int typeIndex, float mix);
    // The base-rate work after the shaper: Tape's dulling, makeup, DC blocker, mix.
    float finishChannel (int channel, float shaped, float x, float low, int typeIndex, float mix);

    static constexpr int maxLatency = 64;
    bool highQuality = false;
    HalfbandOversampler oversampler;
    StereoDelay<maxLatency> dryDelay, lowDelay;
};
