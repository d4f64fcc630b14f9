#pragma once

// Generated noise of six kinds. Not built yet: produces silence.
struct NoiseGenerator
{
    double sampleRate = 48000.0;

    void prepare (double newSampleRate);
    void setTone (float tone01);
    void generate (int typeIndex, float& outLeft, float& outRight);
};
