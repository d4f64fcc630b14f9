#pragma once

#include "widgets/TolvaAccessibleWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The editor's knobs and faders: the framework's slider with a text for
// screen readers that carries the unit also where the slider's own text box
// leaves it out (a gain fader shows "-6.0", a reader hears "-6.0 dB").
class TolvaSlider : public juce::Slider
{
public:
    // The value as a reader hears it; the slider's own text when unset.
    std::function<juce::String (double)> textForReaders;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return makeSliderHandler (*this);
    }
};
