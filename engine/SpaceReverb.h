#pragma once

// Small modulated reverb. Not built yet: leaves the signal untouched.
struct SpaceReverb
{
    double sampleRate = 48000.0;

    void prepare (double newSampleRate);
    // decay is 0 … 1 with the flux drift already applied; stereo 0 … 1; focus -1 … 1.
    void updateControl (float effectiveAmount, bool active, float decay, float stereo, float predelayMs);
    void setFocus (float focus);
    void process (float* left, float* right, int n);
};
