#pragma once

// Sample-rate and bit-depth reduction. Not built yet: leaves the signal untouched.
struct DigitalModule
{
    double sampleRate = 48000.0;

    void prepare (double newSampleRate);
    void updateControl (float effectiveAmount, float balance, float focusHz, float smooth);
    void process (float& left, float& right, float effectiveAmount, float mix);
};
