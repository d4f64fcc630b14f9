#pragma once

// Splits a signal at the focus frequency so a module can damage only the band
// above it. lowBand() returns the input minus its second-order Butterworth
// high-pass, i.e. the band below the corner. At 25 Hz and below the split is
// off and the low band is 0, so the whole signal goes to the effect.
// One object serves both channels.
struct FocusSplitFilter
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1[2] = {}, s2[2] = {};
    float frequency = 20.0f;
    bool active = false;
    double sampleRate = 48000.0;

    static constexpr float engageAboveHz = 25.0f;

    // Stores the rate, clears both channels' state and sets the split off
    // (20 Hz) until the first control update.
    void prepare (double newSampleRate);

    // Recomputes the coefficients even when the split is off, leaving the state alone.
    void setFrequency (float hz);

    // Once per control tick: setFrequency, but only once the setting has moved
    // by more than half a hertz, so a knob at rest costs nothing.
    void follow (float hz);

    // Low band of one sample for channel 0 or 1; 0 (state untouched) while off.
    float lowBand (int channel, float x);
};
