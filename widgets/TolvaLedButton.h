#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A round lamp that toggles on click: the module on/off switches and the EQ switch.
class TolvaLedButton : public juce::Button
{
public:
    TolvaLedButton();

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// A rounded, text-labelled toggle (the NOISE routing switch).
class TolvaPillButton : public juce::Button
{
public:
    TolvaPillButton();

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
