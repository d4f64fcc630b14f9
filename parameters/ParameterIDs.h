/*
 * Holds the parameter ID strings as shared constants, which the declaration table turns into rows
 * and other code uses to look parameters up, as LatencyReport does for disHq. The rows keep
 * references to these objects, so the strings must live as long as the table does. Their order
 * here decides nothing: the host's order comes from the rows in ParameterTable.cpp.
 */
#pragma once

#include <juce_core/juce_core.h>

// Every parameter ID, spelled once. These strings are the keys of saved
// projects and host automation: never rename one.
namespace ParamIDs
{
// Inline gives the whole program one object per ID, so a table row refers to the same string that
// each including file sees. The strings are built at run time during static initialisation; code
// that runs earlier than that must not use them.
inline const juce::String inGain{ "inGain" };
inline const juce::String outGain{ "outGain" };
inline const juce::String magnitude{ "magnitude" };
inline const juce::String mix{ "mix" };
inline const juce::String width{ "width" };
// Its table row has an empty snapshot field, so SnapshotReader makes no binding for it.
inline const juce::String bypass{ "bypass" };
inline const juce::String eqOn{ "eqOn" };
inline const juce::String eqLow{ "eqLow" };
inline const juce::String eqHigh{ "eqHigh" };
inline const juce::String eqTone{ "eqTone" };
inline const juce::String noiseOn{ "noiseOn" };
inline const juce::String noiseAmt{ "noiseAmt" };
inline const juce::String noiseType{ "noiseType" };
inline const juce::String noiseTone{ "noiseTone" };
inline const juce::String noiseFollow{ "noiseFollow" };
inline const juce::String noiseDuck{ "noiseDuck" };
inline const juce::String noisePost{ "noisePost" };
inline const juce::String noiseFlux{ "noiseFlux" };
inline const juce::String wobOn{ "wobOn" };
inline const juce::String wobAmt{ "wobAmt" };
inline const juce::String wobBalance{ "wobBalance" };
inline const juce::String wowRate{ "wowRate" };
inline const juce::String flutRate{ "flutRate" };
inline const juce::String wobStereo{ "wobStereo" };
inline const juce::String wobMix{ "wobMix" };
inline const juce::String wobFlux{ "wobFlux" };
inline const juce::String disOn{ "disOn" };
inline const juce::String disAmt{ "disAmt" };
inline const juce::String disType{ "disType" };
inline const juce::String disFocus{ "disFocus" };
inline const juce::String disMix{ "disMix" };
inline const juce::String disFlux{ "disFlux" };
// Listed with the DISTORT IDs here, but its row stands near the end of the table with version hint
// 2.
inline const juce::String disHq{ "disHq" };
inline const juce::String lowMonoOn{ "lowMonoOn" };
inline const juce::String lowMonoHz{ "lowMonoHz" };
inline const juce::String variation{ "variation" };
inline const juce::String digOn{ "digOn" };
inline const juce::String digAmt{ "digAmt" };
inline const juce::String digBalance{ "digBalance" };
inline const juce::String digFocus{ "digFocus" };
inline const juce::String digSmooth{ "digSmooth" };
inline const juce::String digMix{ "digMix" };
inline const juce::String digFlux{ "digFlux" };
inline const juce::String spaceOn{ "spaceOn" };
inline const juce::String spaceAmt{ "spaceAmt" };
inline const juce::String spaceDecay{ "spaceDecay" };
inline const juce::String spacePre{ "spacePre" };
inline const juce::String spaceFocus{ "spaceFocus" };
inline const juce::String spaceStereo{ "spaceStereo" };
inline const juce::String spaceFlux{ "spaceFlux" };
inline const juce::String magOn{ "magOn" };
inline const juce::String magAmt{ "magAmt" };
inline const juce::String magBalance{ "magBalance" };
inline const juce::String magRate{ "magRate" };
inline const juce::String magDropouts{ "magDropouts" };
inline const juce::String magStereo{ "magStereo" };
inline const juce::String magFlux{ "magFlux" };
} // namespace ParamIDs
