#pragma once

#include "engine/ParamSnapshot.h"
#include "parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <vector>

// Reads every parameter the engine sees into a ParamSnapshot, following the
// declaration table's bindings. It holds the parameters' atomic plain values,
// so a read is one load per parameter and no look-up: safe on the audio
// thread.
class SnapshotReader
{
public:
    explicit SnapshotReader (juce::AudioProcessorValueTreeState& state);

    void read (ParamSnapshot& snapshot) const;

private:
    struct Binding
    {
        const std::atomic<float>* value;
        SnapshotField field;
    };
    std::vector<Binding> bindings;
};
