#pragma once

#include "engine/DelayMemory.h"
#include "engine/FractionalDelay.h"
#include "engine/OnePole.h"
#include "engine/Remembered.h"

#include <cstddef>

// The reverb proper: two chains of four allpass diffusers feed an eight-line
// feedback delay network (Householder mixing, per-line damping, slow sine
// modulation of every line), plus six early-reflection taps per channel from
// a separate line, and a width control. Every parameter glides per sample.
struct ReverbTank
{
    static constexpr int numLines = 8;
    static constexpr int numDiffuserStages = 4;
    static constexpr int dampingInterval = 16; // samples between damping redesigns
    // Samples worked out together. What owes nothing to the network's
    // feedback (the input's diffusion, the early reflections, the lines'
    // modulation) runs a chunk ahead of it. A multiple of dampingInterval, so
    // the damping redesigns keep their places.
    static constexpr int chunkSize = 64;

    // Schroeder allpass over a fixed-length buffer.
    struct AllpassStage
    {
        float* buffer = nullptr;
        int length = 0;
        int index = 0;
        float gain = 0.0f;

        float process (float x)
        {
            const float t = buffer[index] - gain * x;
            buffer[index] = x + gain * t;
            if (++index == length)
                index = 0;
            return t;
        }

        // `count` samples in place, as that many calls of process. The buffer
        // holds at least eight samples, so of four consecutive samples none
        // reads what another writes: they run side by side.
        void process (float* x, int count);
    };

    double sampleRate = 48000.0;
    float largestSize = 2.2f;      // the size the lines are long enough for
    DelayRing line[numLines];      // their write indexes unused: they share networkWrite
    int networkWrite = 0;          // the lines' shared write count, wrapped at the longest
    int networkMask = 0;           // the longest line's mask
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

    // What the damping was last designed from: the design is a pure function
    // of these, so while they rest it need not run again.
    RememberedInputs<4> dampedFor; // size, decay, damping ratio, kill
    DelayMemory ownMemory;         // the lines' memory when the tank runs alone

    ReverbTank() { prepare (sampleRate); }

    // Sizes every line and diffuser for the rate and every size, in a memory
    // of the tank's own, then clears. Allocates.
    void prepare (double newSampleRate);
    // The same with the lines long enough for sizes up to largestSize only,
    // reserved in `memory`, which the caller places before the tank runs.
    void prepare (double newSampleRate, float newLargestSize, DelayMemory& memory);

    // Clamps and stores the six targets; with `immediate` the values jump there.
    void setParameters (float newSize, float newDecay, float newDampingRatio, float newEarlyLevel, float newModDepth,
                        float newWidth, bool immediate);
    // Fades the input, the wet level and the kill towards active or inactive.
    void setActive (bool active, float amount);

    // count samples; a null inRight feeds the left input to both chains.
    void process (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count);

    // Redesigns the per-line damping from the current decay, size, damping ratio and kill.
    void updateDamping();

private:
    // Redesigns the damping unless its inputs are those of the last design.
    void refreshDamping();
    // What one chunk's network loop takes from outside its feedback.
    struct ChunkAhead
    {
        float diffusedL[chunkSize], diffusedR[chunkSize]; // the input after its fade and the diffusers
        float earlyL[chunkSize], earlyR[chunkSize];
        float sine[chunkSize][numLines]; // each line's modulation
    };

    // At most chunkSize samples; process splits longer calls.
    void processChunk (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int count);
    void workAhead (const float* inLeft, const float* inRight, int count, ChunkAhead& ahead);
    // Writes the chunk's faded input to the early-reflection line (and to
    // inputL/inputR), then reads the early reflections of every sample of it.
    // The taps only ever look further back than the chunk reaches ahead, so
    // this gives what reading each sample before writing it gives.
    void writeAndReadEarly (const float* inLeft, const float* inRight, int count, float* inputL, float* inputR,
                            float* earlyL, float* earlyR);
    // The sines that modulate the lines, for `count` samples ahead.
    void modulationSines (int count, float (*sine)[numLines]);
    // The early reflections of both channels at one sample, with `write` where that sample goes.
    void readEarly (float tapScale, int write, float& earlyL, float& earlyR) const;
    // The same for `count` samples (a multiple of four) from `firstWrite`
    // while the size rests: each tap's delay holds still, so four samples of
    // one tap are read side by side from consecutive points.
    void readEarlyResting (float tapScale, int firstWrite, int count, float* earlyL, float* earlyR) const;
};
