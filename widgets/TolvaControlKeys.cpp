#include "widgets/TolvaControlKeys.h"

#include "engine/ExactlyEqual.h"
#include "widgets/TolvaAccessibleWidgets.h"

#include <cmath>

namespace
{
// The value on the slider's interval grid nearest to v, inside its range (as
// the slider itself snaps values it is given).
double snap (const juce::Slider& slider, double v)
{
    const double minimum = slider.getMinimum(), interval = slider.getInterval();
    if (interval > 0.0)
        v = minimum + interval * std::floor ((v - minimum) / interval + 0.5);
    return juce::jlimit (minimum, slider.getMaximum(), v);
}

// The legal value nearest to the slider's position at a proportion of its
// travel, moved at least one interval away from the current value in the
// direction of travel (where a skewed range is steep, 1 % of the travel can
// be less than one step of the parameter).
double stepTo (juce::Slider& slider, double proportion, int direction)
{
    const double current = slider.getValue();
    double value = snap (slider, slider.proportionOfLengthToValue (juce::jlimit (0.0, 1.0, proportion)));
    if (exactlyEqual (value, current))
        value = snap (slider, current + direction * slider.getInterval());
    return value;
}
} // namespace

std::optional<double> TolvaControlKeys::targetFor (const juce::KeyPress& key, juce::Slider& slider)
{
    if (key.getModifiers().isAnyModifierKeyDown())
        return std::nullopt;

    using K = juce::KeyPress;
    const int code = key.getKeyCode();
    const double position = slider.valueToProportionOfLength (slider.getValue());
    if (code == K::upKey || code == K::rightKey)
        return stepTo (slider, position + smallStep, 1);
    if (code == K::downKey || code == K::leftKey)
        return stepTo (slider, position - smallStep, -1);
    if (code == K::pageUpKey)
        return stepTo (slider, position + largeStep, 1);
    if (code == K::pageDownKey)
        return stepTo (slider, position - largeStep, -1);
    if (code == K::homeKey)
        return slider.getMinimum();
    if (code == K::endKey)
        return slider.getMaximum();
    if ((code == K::deleteKey || code == K::backspaceKey) && slider.isDoubleClickReturnEnabled())
        return slider.getDoubleClickReturnValue();
    return std::nullopt;
}

bool TolvaControlKeys::keyPressed (const juce::KeyPress& key, juce::Component* origin)
{
    if (auto* button = dynamic_cast<juce::Button*> (origin))
    {
        if (key != juce::KeyPress (juce::KeyPress::returnKey) || ! button->isEnabled() || ! button->isToggleable())
            return false;
        // Sends the click, which the button's attachment makes one gesture.
        button->setToggleState (! button->getToggleState(), juce::sendNotificationSync);
        return true;
    }

    auto* slider = dynamic_cast<juce::Slider*> (origin);
    if (slider == nullptr || ! slider->isEnabled())
        return false;
    const auto target = targetFor (key, *slider);
    if (! target.has_value())
        return false;

    if (! exactlyEqual (*target, slider->getValue()))
        setInOneGesture (*slider, *target);
    return true;
}
