#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class TolvanGrishProcessor;

// The plug-in window. For now it shows every parameter with the framework's
// generic controls.
class TolvanGrishEditor : public juce::AudioProcessorEditor
{
public:
    explicit TolvanGrishEditor (TolvanGrishProcessor& owner);
    ~TolvanGrishEditor() override;

    void resized() override;

private:
    juce::GenericAudioProcessorEditor generic;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TolvanGrishEditor)
};
