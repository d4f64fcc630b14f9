#pragma once

#include "engine/ParamSnapshot.h"
#include "parameters/ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <map>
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

    // The snapshot the parameters will give once each one named in
    // `normalised` (ID to normalised value) is set to its value, worked out
    // without setting them: settings prepared ahead of a switch. Parameters
    // not named keep their field of `snapshot`.
    void readPlanned (ParamSnapshot& snapshot, const std::map<juce::String, float>& normalised) const;

private:
    struct Binding
    {
        const juce::RangedAudioParameter* parameter;
        const std::atomic<float>* value;
        SnapshotField field;
    };
    static void store (ParamSnapshot& snapshot, const Binding& binding, float plainValue);
    std::vector<Binding> bindings;
};
