#include "widgets/TolvaSlider.h"

#include <utility>

void TolvaSlider::mouseDown (const juce::MouseEvent& e)
{
    menuClick = e.mods.isPopupMenu();
    if (menuClick)
    {
        if (onContextMenu != nullptr && isEnabled())
            onContextMenu (e.getPosition());
        return;
    }
    dragPosition = lastMousePosition = e.position;
    juce::Slider::mouseDown (e);
}

void TolvaSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (menuClick)
        return;
    // The framework's drag reads the distance from where the press started;
    // it is given a pointer that has moved a tenth as far while Shift is down.
    const auto moved = e.position - lastMousePosition;
    lastMousePosition = e.position;
    dragPosition += e.mods.isShiftDown() ? moved / fineDragDivisor : moved;
    juce::Slider::mouseDrag (e.withNewPosition (dragPosition));
}

void TolvaSlider::mouseUp (const juce::MouseEvent& e)
{
    if (std::exchange (menuClick, false))
        return;
    juce::Slider::mouseUp (e.withNewPosition (dragPosition));
}

void TolvaSlider::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (! e.mods.isPopupMenu())
        juce::Slider::mouseDoubleClick (e);
}
