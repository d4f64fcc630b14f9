#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <map>

// What a preset sets: every parameter but the instance settings (a preset
// never switches the plug-in in or out, nor changes its latency), keyed by ID, as the normalised value the parameter
// holds once set. Holding the stored form makes "does the sound still match
// the preset?" an exact comparison.
using PresetValues = std::map<juce::String, float>;

namespace PresetValuesIO
{
// Every parameter a preset sets, at its default.
PresetValues defaults (const juce::AudioProcessorValueTreeState& state);

// Factory preset `index` (defaults plus its settings). Fails with a message
// on an unknown index or a setting that does not fit its parameter.
juce::Result fromFactory (const juce::AudioProcessorValueTreeState& state, int index, PresetValues& values);

// A saved state's XML (root "PARAMETERS", one PARAM per parameter with its
// id and plain value). Parameters it leaves out are set to their defaults,
// so loading is deterministic. Refuses, with a message, XML that is not
// ours, holds no known parameter, or a value out of range or of the wrong
// kind.
juce::Result fromXml (const juce::AudioProcessorValueTreeState& state, const juce::XmlElement& xml,
                      PresetValues& values);

// Sets every parameter of `values` that differs from its current value,
// each in its own change gesture so that the host records it.
void apply (juce::AudioProcessorValueTreeState& state, const PresetValues& values);

// True when every parameter still holds its value in `values`.
bool matches (const juce::AudioProcessorValueTreeState& state, const PresetValues& values);

// The parameters' current values.
PresetValues current (const juce::AudioProcessorValueTreeState& state);
} // namespace PresetValuesIO
