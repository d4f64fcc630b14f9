#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The switches derive from the framework's toggle button, which a screen
// reader presents as a toggle button with its state; they paint themselves.

// A round lamp that toggles on click: the module on/off switches and the EQ switch.
class TolvaLedButton : public juce::ToggleButton
{
public:
    TolvaLedButton();

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// A rounded, text-labelled toggle (the NOISE routing switch).
class TolvaPillButton : public juce::ToggleButton
{
public:
    TolvaPillButton();

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
