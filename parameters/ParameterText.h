#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

// Reads a number written by a person: digits, sign, point and exponent only
// (no units, no hex), finite. False for anything else.
bool parsePlainNumber (const juce::String& text, double& value);

// A range end as a person writes it: "20", "0.60".
juce::String formatPlainValue (float value);

// Turns "VALUE" into the parameter's plain value: a number in the
// parameter's own units, an item text ("VHS") for choices, on/off for
// switches. Fails with a message when it does not fit the parameter.
std::optional<float> parseParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& text,
                                          juce::String& error);
