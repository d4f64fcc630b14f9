#pragma once

// Stereo second-order filter whose corner (in the log-frequency domain) and
// shelf gain glide towards their targets, one glide step per 16 samples.
// Runs in double precision (transposed direct form II).
struct SmoothedBiquad
{
    enum class Type
    {
        lowShelf,
        highShelf,
        lowPass,
        highPass
    };

    Type type = Type::lowPass;
    double sampleRate = 48000.0;
    float q = 0.70710677f;
    float smoothCoef = 0.0f;
    float targetLogFreq = 0.0f;
    float currentLogFreq = 0.0f;
    float targetGainDb = 0.0f;
    float currentGainDb = 0.0f;
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    double s1[2] = { 0.0, 0.0 };
    double s2[2] = { 0.0, 0.0 };

    void prepare (double newSampleRate, Type newType, float newQ);

    // Places the filter at a frequency and gain at once, without a glide.
    void jumpTo (float frequencyHz, float gainDb);
    void setTargets (float frequencyHz, float gainDb);
    // Ends any glide: the current values take the targets at once.
    void snapToTargets();
    // Empties the filter's memory: the next sample starts from silence.
    void clearState() { s1[0] = s1[1] = s2[0] = s2[1] = 0.0; }
    void updateCoefficients();
    // Samples between two steps of a glide; every call of processStereo starts with one.
    static constexpr int glideStepSamples = 16;
    // One step of the glide towards the targets, and the coefficients for it.
    void glideStep();
    void processStereo (float* left, float* right, int n);

    // Natural log of a corner frequency, never below 2 Hz.
    static float logFrequency (float frequencyHz);
};
