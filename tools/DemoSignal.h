#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// A short stereo groove (chords, bass, kick and hats at 96 BPM) that lets
// every module be heard: sustained notes for wobble and reverb, transients
// for noise follow/duck and dropouts, bright hats for the digital stage.
juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds);
