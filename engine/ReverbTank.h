#pragma once

#include "FractionalDelay.h"
#include "OnePole.h"

#include <vector>

// The reverb proper: two chains of four allpass diffusers feed an eight-line
// feedback delay network (Householder mixing, per-line damping, slow sine
// modulation of every line), plus six early-reflection taps per channel from
// a separate line, and a width control. Every parameter glides per sample.
struct ReverbTank
{
    static constexpr int numLines = 8;
    static constexpr int numDiffuserStages = 4;
    static constexpr int dampingInterval = 16; // samples between damping redesigns

    // Schroeder allpass over a fixed-length buffer.
    struct AllpassStage
    {
        std::vector<float> buffer;
        int index = 0;
        float gain = 0.0f;

        float process (float x)
        {
            const float t = buffer[static_cast<size_t> (index)] - gain * x;
            buffer[static_cast<size_t> (index)] = x + gain * t;
            if (++index == static_cast<int> (buffer.size()))
                index = 0;
            return t;
        }
    };

    double sampleRate = 48000.0;
    DelayRing line[numLines];
    float modPhase[numLines] = {}; // cycles
    float modStep[numLines] = {};  // cycles per sample
    float dampState[numLines] = {};
    float dampCoef[numLines] = {}; // y = dampCoef·x + dampPole·y
    float dampPole[numLines] = {};
    double dampingReferenceCosine = 1.0;         // cos of the damping reference frequency at this rate
    AllpassStage diffuser[2][numDiffuserStages]; // chain 0 takes the left input, chain 1 the right
    DelayRing erLine;

    OnePole size;         // scales the network and early-reflection delays
    OnePole decay;        // T60 in seconds at low frequencies
    OnePole dampingRatio; // T60 near 5 kHz as a share of the low-frequency T60
    OnePole earlyLevel;
    OnePole modDepth;
    OnePole width;
    OnePole inputGain;
    OnePole wetGain;
    OnePole kill; // 1 shortens the decay towards 0.12 s once the module is switched off

    float lineDelayAtUnitSize[numLines] = {}; // samples

    ReverbTank() { prepare (sampleRate); }

    // Sizes every line and diffuser for the rate, then clears. May allocate.
    void prepare (double newSampleRate);
    // Silences every line and filter and restarts the modulation.
    void clear();

    // Clamps and stores the six targets; with `immediate` the values jump there.
    void setParameters (float newSize, float newDecay, float newDampingRatio, float newEarlyLevel, float newModDepth,
                        float newWidth, bool immediate);
    // Fades the input, the wet level and the kill towards active or inactive.
    void setActive (bool active, float amount);

    // count samples; a null inRight feeds the left input to both chains.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count);

    // Redesigns the per-line damping from the current decay, size, damping ratio and kill.
    void updateDamping();
};
