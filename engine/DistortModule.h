#pragma once

// Waveshaping saturation. Not built yet: leaves the signal untouched.
struct DistortModule
{
    double sampleRate = 48000.0;

    void prepare (double newSampleRate);
    void updateControl (float effectiveAmount, float focusHz);
    void process (float& left, float& right, float effectiveAmount, int typeIndex, float mix);
};
