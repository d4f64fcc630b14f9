#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The switches derive from the framework's toggle button, which a screen
// reader presents as a toggle button with its state.

// A switch bound to a parameter. A right-click asks for the parameter's menu
// (onContextMenu) and never toggles it, as the framework's buttons would.
// Drawn by the look and feel (the bypass switch) unless a subclass paints it.
class TolvaSwitch : public juce::ToggleButton
{
public:
    std::function<void (juce::Point<int>)> onContextMenu;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;

private:
    bool menuClick = false;
};

// A round lamp that toggles on click: the module on/off switches and the EQ switch.
class TolvaLedButton : public TolvaSwitch
{
public:
    TolvaLedButton();

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};

// A rounded, text-labelled toggle (NOISE's PRE/POST, DISTORT's HQ).
class TolvaPillButton : public TolvaSwitch
{
public:
    static constexpr float textHeight = 15.0f;

    TolvaPillButton();

protected:
    void paintButton (juce::Graphics&, bool highlighted, bool down) override;
};
