#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Sets a parameter to a normalised value as one change gesture, so that the
// host records one step (a click, a menu's choice, a preset's value, a new
// variation). A parameter that has the value already is left alone: the
// host hears of no change that is none.
void setParameterInOneGesture (juce::RangedAudioParameter& parameter, float normalised);
