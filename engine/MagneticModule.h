#pragma once

// Worn-tape level loss, wander, flutter and dropouts. Not built yet: leaves the signal untouched.
struct MagneticModule
{
    double sampleRate = 48000.0;
    float gainTap = 1.0f; // left-channel gain factor of the last sample

    void prepare (double newSampleRate);
    void process (float& left, float& right, float amount, float balance, float rateHz, float dropouts, float stereo);
};
