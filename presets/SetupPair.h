#pragma once

#include "parameters/StateFormat.h"
#include "presets/PresetValues.h"

#include <juce_audio_processors/juce_audio_processors.h>

// A/B: every instance holds two complete setups, so a user can compare this
// setting with that one. The active setup lives in the parameters; the
// other one waits, with the preset it came from, so that switching back
// brings its name and its edited mark too.
struct Setup
{
    PresetValues values; // every parameter a preset sets
    int program = 0;     // the host's program while it was active
    juce::String presetName;
    PresetValues reference; // the preset it is compared with for the edited mark
};

namespace SetupPairIO
{
inline constexpr int setupA = 0, setupB = 1;

// The name of the state's element that holds the waiting setup. The
// parameter state never sees it: it is taken out before the parameters are
// restored, and preset files never get it.
inline constexpr const char* elementName = StateFormat::setupsTag;

// Adds to a saved state which setup is active and the waiting setup, with
// its values in plain units as the state holds the active one's:
// <SETUPS active="A"><PARAMETERS presetProgram="3" presetName="Clean">
// <PARAM id=".." value=".."/>...</PARAMETERS></SETUPS>.
void write (juce::XmlElement& stateXml, const juce::AudioProcessorValueTreeState& state, int active,
            const Setup& waiting);

// Reads what write() added. Fails (and changes nothing) on a state without
// it, as saved before there were two setups, or with a damaged one.
// The waiting setup's reference is left for the caller to find.
juce::Result read (const juce::XmlElement& stateXml, const juce::AudioProcessorValueTreeState& state, int& active,
                   Setup& waiting);

// A setup's letter, "A" or "B".
juce::String letter (int setup);
} // namespace SetupPairIO
