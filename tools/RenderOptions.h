#pragma once

#include "parameters/ParameterText.h"
#include "tools/AudioFile.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <utility>
#include <vector>

// Parameter settings as the user wrote them: ID and value text, in order.
using RenderSettings = std::vector<std::pair<juce::String, juce::String>>;

// Command line of grish-render, parsed and checked before any audio work.
struct RenderOptions
{
    juce::StringArray inputs;              // files and folders as given (none: render the built-in demo)
    juce::File output;                     // -o: one output file (empty: chosen from the input name)
    bool outputToStdout = false;           // -o -
    juce::File outputFolder;               // -O: mirrors the input tree
    juce::String namePattern;              // --name, e.g. "{stem}-{preset}.{ext}" (empty: the default)
    std::optional<AudioFileFormat> format; // --format (none: from the output's or the input's extension)
    RenderSettings settings;               // --set ID=VALUE, in order
    double demoRate = 48000.0;
    double demoSeconds = 8.0;
    bool demoShapeGiven = false; // --rate or --seconds, which apply to the demo only
    double tailSeconds = 0.0;
    int blockSize = 512;
    int bitDepth = 24;            // of the written file: 16, 24 or 32 (float)
    bool bitsSameAsInput = false; // --bits same
    juce::File stateIn;           // --state: a saved plug-in state to start from
    juce::File stateOut;          // --save-state: where to write the settings used
    int setup = -1;               // --setup: the A/B setup of the state to render (-1: the active one)
    std::optional<int> seed;      // --seed: the instance's variation (none: 0, or the --state file's)
    juce::StringArray presets;    // --preset, each a factory or user preset name, or a preset file
    int jobs = 0;                 // -j: files at once (0: as many as the cores the process may use)
    bool recursive = false;       // folders with their subfolders
    bool overwrite = false;       // a batch replaces existing outputs
    bool dryRun = false;
    bool noClip = false;                // a clipping fixed-point output fails
    juce::File report;                  // --report FILE.csv or FILE.json
    int shardIndex = 0, shardCount = 1; // --shard K/N: slice K-1 of N
    bool quiet = false;                 // nothing unless something fails
    bool listParameters = false;
    bool listPresets = false;
    bool showHelp = false;
    bool showVersion = false;
};

// Parses argv (without the program name). On failure returns nothing and
// sets `error` to a message for the user.
std::optional<RenderOptions> parseRenderOptions (const juce::StringArray& args, juce::String& error);

// The presets every file is rendered through: those given, or one empty
// name (the settings as they are) when none is.
juce::StringArray presetsToRender (const RenderOptions& options);

// Applies every --set to the processor's parameters; fails on the first
// unknown parameter or unfit value. A parameter is named by its ID or its
// display name, in any case; a number may carry its unit ("-6dB", "8k",
// "120ms", "1.5s").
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
