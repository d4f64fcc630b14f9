#pragma once

#include "widgets/TolvaAccessibleWidgets.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The editor's knobs and faders: the framework's slider with what DAW users
// expect of a control.
//
// - Shift while dragging moves it ten times finer, from wherever it is, also
//   when Shift is pressed or let go in the middle of a drag. (Ctrl keeps the
//   framework's velocity mode.)
// - A double-click, or a click with Alt, returns it to its default, in one
//   change gesture (the attachment makes it one).
// - A right-click asks for the parameter's menu (onContextMenu) instead of
//   starting a drag.
class TolvaSlider : public juce::Slider
{
public:
    static constexpr float fineDragDivisor = 10.0f;

    // A right-click at this point of the slider.
    std::function<void (juce::Point<int>)> onContextMenu;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return makeSliderHandler (*this);
    }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;

private:
    // The pointer as the framework's drag sees it: it moves a tenth as far
    // as the mouse while Shift is held.
    juce::Point<float> dragPosition, lastMousePosition;
    bool menuClick = false; // the press under way opened the menu
};
