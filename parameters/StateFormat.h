#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The saved state's format, in one place: every element and attribute name
// the state, the A/B setups and the user's preset files use, and the
// format's version.
//
// A state is the parameter state's XML:
//   <PARAMETERS stateVersion="2" presetProgram="3" presetName="Clean" editorSize="1260x750">
//     <PARAM id="inGain" value="0.0"/> ... one per parameter, plain units
//     <SETUPS active="A"> <PARAMETERS presetProgram=".." presetName="..">
//       <PARAM .../>... </PARAMETERS> </SETUPS>       the waiting A/B setup
//   </PARAMETERS>
// A preset file is the same without SETUPS.
//
// Version 1 is every state written before the version was: the first ones
// (only PARAMs), then with the program and preset name, then with SETUPS,
// then with DISTORT's HQ. All of them read as they always did. Version 2
// states may carry the editor's size, which has no sound of its own. A state of a
// later version is read for what this version knows; what it does not know
// is told (readingNotice), rather than the project silently opening without
// it.
namespace StateFormat
{
inline constexpr int currentVersion = 2;

inline constexpr const char* rootTag = "PARAMETERS";
inline constexpr const char* parameterTag = "PARAM";
inline constexpr const char* idAttribute = "id";
inline constexpr const char* valueAttribute = "value";
inline constexpr const char* versionAttribute = "stateVersion";
inline constexpr const char* programAttribute = "presetProgram";
inline constexpr const char* nameAttribute = "presetName";
// The editor's size as the user left it ("1260x750"); absent until then.
inline constexpr const char* editorSizeAttribute = "editorSize";
inline constexpr const char* setupsTag = "SETUPS";
inline constexpr const char* activeSetupAttribute = "active";

// The version a state says it has; 1 for one that says none.
int versionOf (const juce::XmlElement& state);

// Marks a state (or a preset file) as written in the current format.
void stamp (juce::XmlElement& state);

// The editor's size in a state: written when it has one, read as 0 x 0 when
// the state has none (or holds no sensible one).
void writeEditorSize (juce::XmlElement& state, juce::Point<int> size);
juce::Point<int> readEditorSize (const juce::XmlElement& state);

// What a state holds that this version does not know.
struct Reading
{
    int version = currentVersion;
    juce::StringArray unknownParameters; // PARAM ids no parameter has
    juce::StringArray unknownParts;      // elements and attributes of the root not named above

    bool isFromNewerVersion() const { return version > currentVersion; }
    bool isComplete() const { return unknownParameters.isEmpty() && unknownParts.isEmpty(); }
};

Reading inspect (const juce::XmlElement& state, const juce::AudioProcessorValueTreeState& parameters);

// A line for the user about a state that held things this version does not
// know, or empty.
juce::String readingNotice (const Reading& reading);
} // namespace StateFormat
