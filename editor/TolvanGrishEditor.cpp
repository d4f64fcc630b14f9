#include "TolvanGrishEditor.h"

#include "PluginProcessor.h"

TolvanGrishEditor::TolvanGrishEditor (TolvanGrishProcessor& owner) : juce::AudioProcessorEditor (owner), generic (owner)
{
    addAndMakeVisible (generic);
    setResizable (true, true);
    setResizeLimits (1100, 690, 1800, 1050);
    setSize (1260, 750);
}

TolvanGrishEditor::~TolvanGrishEditor() = default;

void TolvanGrishEditor::resized()
{
    generic.setBounds (getLocalBounds());
}
