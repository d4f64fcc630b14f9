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
    void updateCoefficients();
    void processStereo (float* left, float* right, int n);

    // One glide step, due at the start of every 16 samples of processing.
    void glide();
    static constexpr int glideStepSamples = 16;

    // One sample of both channels, the same arithmetic as processStereo's,
    // for callers that run several filters sample by sample.
    void processFrame (float& left, float& right)
    {
        left = static_cast<float> (processSample (left, 0));
        right = static_cast<float> (processSample (right, 1));
    }

    // Natural log of a corner frequency, never below 2 Hz.
    static float logFrequency (float frequencyHz);

private:
    // Transposed direct form II.
    double processSample (double x, int channel)
    {
        const double y = b0 * x + s1[channel];
        s1[channel] = b1 * x - a1 * y + s2[channel];
        s2[channel] = b2 * x - a2 * y;
        return y;
    }
};
