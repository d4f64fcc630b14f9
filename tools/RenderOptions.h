#pragma once

#include "parameters/ParameterText.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <utility>
#include <vector>

// Parameter settings as the user wrote them: ID and value text, in order.
using RenderSettings = std::vector<std::pair<juce::String, juce::String>>;

// The sample rates the tool renders at, for the demo and for WAV files alike.
inline constexpr double minRenderRate = 8000.0, maxRenderRate = 384000.0;

// Command line of grish-render, parsed and checked before any audio work.
struct RenderOptions
{
    juce::File input;        // empty: render the built-in demo signal
    juce::File output;       // empty: chosen from the input name
    RenderSettings settings; // --set ID=VALUE, in order
    double demoRate = 48000.0;
    double demoSeconds = 8.0;
    double tailSeconds = 0.0;
    int blockSize = 512;
    int bitDepth = 24;   // of the written file: 16, 24 or 32 (float)
    juce::File stateIn;  // --state: a saved plug-in state to start from
    juce::File stateOut; // --save-state: where to write the settings used
    int setup = -1;      // --setup: the A/B setup of the state to render (-1: the active one)
    juce::String preset; // --preset: a factory or user preset name, or a preset file
    bool quiet = false;  // no summary
    bool listParameters = false;
    bool listPresets = false;
    bool showHelp = false;
    bool showVersion = false;
};

// Parses argv (without the program name). On failure returns nothing and
// sets `error` to a message for the user.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);

// Applies every --set to the processor's parameters; fails on the first
// unknown ID or unfit value.
bool applySettings (juce::AudioProcessorValueTreeState& state, const RenderSettings& settings, juce::String& error);

// One line per parameter: ID, name, range or items, default, unit.
juce::String describeParameters (juce::AudioProcessor& processor);

class PresetManager;

// Loads --preset: a factory preset by name or old short name, a user preset
// by name (both case-insensitive), or a preset file. Fails with a message.
bool loadNamedPreset (PresetManager& presets, const juce::String& nameOrFile, juce::String& error);

// One line per preset: category and name (user presets under "User").
juce::String describePresets (const PresetManager& presets);

juce::String renderUsage();
