#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The 53 automatable parameters, in the order hosts list them: master, NOISE,
// WOBBLE, DISTORT, DIGITAL, SPACE, MAGNETIC.
juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Skew factor that puts `centre` at the middle of the control's travel
// (1 when centre is 0, meaning a linear range).
float skewForCentre (float minimum, float maximum, float centre);
