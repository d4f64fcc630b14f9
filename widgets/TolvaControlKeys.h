#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

// Keys for the controls that have keyboard focus.
//
// Knobs and faders: arrows move by a small step (1 % of the travel), Page
// Up/Down by a large one (10 %), Home/End go to the ends and Delete (or
// Backspace) returns to the default. Steps follow the control's travel, so a
// skewed range (Hz) moves evenly under the keys as under the mouse, and
// always by at least one step of the parameter. Each key is one change
// gesture, as a drag is, so hosts record it as automation.
//
// Switches: Return toggles at once, as a click does (the framework's own
// Return answers later, from a posted message).
//
// Space and modified keys are left to the host (Space runs its transport).
class TolvaControlKeys : public juce::KeyListener
{
public:
    static constexpr double smallStep = 0.01, largeStep = 0.1;

    bool keyPressed (const juce::KeyPress&, juce::Component* origin) override;

    // The value a key moves a slider to, or nothing for keys it ignores.
    static std::optional<double> targetFor (const juce::KeyPress&, juce::Slider&);
};
