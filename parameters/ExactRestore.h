#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// After the parameter state's own restore from `savedState` (root
// "PARAMETERS", a PARAM child per parameter with its id and plain value):
// every parameter at exactly the normalised value the saved state implies,
// one it lacks at its default. The state's own restore skips a parameter
// whose plain value looks unchanged, which leaves a switch that a host had
// set to an in-between value (0.83 reads as on) where it was, and keeps
// whatever a parameter missing from the state had; hosts that compare what
// they restored then disagree with the plug-in. Changes go to the host as
// ordinary parameter changes.
void settleParametersOnState (juce::AudioProcessorValueTreeState& state, const juce::XmlElement& savedState);
