#pragma once

#include "engine/EffectEngine.h"

#include <cstdint>
#include <string>
#include <vector>

// Renders that pin the engine's sound against a reference build. Two kinds:
//  - exact: only the chain up to DIGITAL is on (NOISE, DISTORT, DIGITAL and
//    the frame); every decision lives there, so the output must match the
//    reference to the last bit and a 64-bit hash of it is enough;
//  - near: the whole chain; the later stages may round differently (lanes,
//    reordered sums), so every sample must stay within a small tolerance of
//    a stored reference render.
struct ReferenceScenario
{
    std::string name;
    bool exact = false;
    ParamSnapshot params;
    double sampleRate = 48000.0;
    int samples = 4096;
    std::vector<int> calls{ 64 }; // engine call sizes, cycled
    int keepEvery = 1;            // frames stored: every one, or one in keepEvery for long renders
    // Knob turns and switches: from sample `at` on, the engine runs with `params`.
    struct Change
    {
        int at;
        ParamSnapshot params;
    };
    std::vector<Change> changes;
};

// Every scenario the reference test and the reference tool know, in a fixed order.
std::vector<ReferenceScenario> referenceScenarios();

// Interleaved stereo output of one scenario, rendered from the fixed test
// signal; of a long render only every keepEvery-th frame.
std::vector<float> renderScenario (const ReferenceScenario& scenario);

// The same render for `samples` samples, whatever the scenario's own length.
std::vector<float> renderScenarioFor (const ReferenceScenario& scenario, int samples);

// FNV-1a over the bit patterns of the samples.
std::uint64_t hashSamples (const std::vector<float>& samples);
