#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

class TolvaLedStackSelector;
class TolvaSlider;

// What a screen reader sees of the custom widgets. Everything here answers
// the reader's questions on the message thread when it asks; nothing is
// pushed from the editor's refresh.

// One row of a type selector: an invisible child over the painted row that
// a reader sees as a radio button named after the choice, checked while it
// is the selection; pressing it selects the row.
class TolvaSelectorRow : public juce::Component
{
public:
    TolvaSelectorRow (TolvaLedStackSelector& owner, int index);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    TolvaLedStackSelector& selector;
    const int index;
};

// The selector itself: a group of its rows whose value is the chosen name
// ("Tape"); setting the value to a name selects that row.
std::unique_ptr<juce::AccessibilityHandler> makeSelectorHandler (TolvaLedStackSelector&);

// A knob or fader: a slider whose value reads as the slider's own text with
// its unit ("-6.0 dB") and can be set, as a number or as text, in one change
// gesture.
std::unique_ptr<juce::AccessibilityHandler> makeSliderHandler (TolvaSlider&);

// Moves a knob or fader as a drag would, so that the host records one change
// gesture (keys and screen readers set values this way).
void setInOneGesture (juce::Slider&, double value);

// A level display (meter, VU): read only, its value the level in dB with one
// decimal ("-12.5 dB"), or "-inf dB" for silence. range is the display's scale.
std::unique_ptr<juce::AccessibilityHandler> makeLevelReadout (juce::Component&, std::function<float()> levelDb,
                                                              juce::Range<float> range);

// The text a level readout gives for a level.
juce::String levelText (float levelDb);
