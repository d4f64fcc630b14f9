#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The host's parameters, made from the declaration table
// (parameters/ParameterTable.h), in its order.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Skew factor that puts `centre` at the middle of the control's travel
// (1 when centre is 0, meaning a linear range).
float skewForCentre (float minimum, float maximum, float centre);
