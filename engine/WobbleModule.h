#pragma once

// Wow and flutter pitch modulation. Not built yet: leaves the signal untouched.
struct WobbleModule
{
    double sampleRate = 48000.0;
    float delayMs = 0.0f; // left-channel modulated delay of the last sample

    void prepare (double newSampleRate);
    void process (float& left, float& right, float amount, float balance, float wowHz, float flutHz, float stereo,
                  float mix);
};
