/*
 * Parameter changes and control changes meet here in both directions. A parameter change on the
 * message thread is shown at once, and one from another thread sets an atomic flag that the
 * group's refresh picks up later. A control change is converted to the normalised range and sent
 * to the host inside a gesture. Showing a value fires the control's own callbacks, so each
 * attachment raises ignoreCallbacks meanwhile to stop the value from echoing back. Attachments
 * must be created on the message thread, because the constructing thread's id is what later
 * callbacks are compared with.
 */
#include "widgets/TolvaAttachments.h"

#include "engine/ExactlyEqual.h"
#include "parameters/ParameterGesture.h"

#include <algorithm>

void TolvaAttachmentGroup::refresh()
{
    for (auto* member : members)
        member->refreshIfChanged();
}

TolvaParameterAttachment::TolvaParameterAttachment (juce::RangedAudioParameter& parameterToFollow,
                                                    TolvaAttachmentGroup& owningGroup,
                                                    std::function<void (float)> showValueFunction)
    : parameter (parameterToFollow), group (owningGroup), showValue (std::move (showValueFunction))
{
    // The group holds plain pointers and the destructor edits its list, so the group must outlive
    // its attachments.
    group.members.push_back (this);
    parameter.addListener (this);
}

TolvaParameterAttachment::~TolvaParameterAttachment()
{
    // Listening stops first, so no callback can arrive while the rest is taken down.
    parameter.removeListener (this);
    auto& members = group.members;
    members.erase (std::remove (members.begin(), members.end(), this), members.end());
}

void TolvaParameterAttachment::sendInitialUpdate()
{
    // The flag is cleared before the value is read: a change landing in between raises it again
    // and is shown at the next tick. The opposite order could drop that change.
    changedElsewhere = false;
    show (parameter.getValue());
}

void TolvaParameterAttachment::refreshIfChanged()
{
    const float now = parameter.getValue();
    // A change that lands between the read above and this exchange loses its flag, but the next
    // tick still finds the value different from shownValue.
    if (changedElsewhere.exchange (false) || ! exactlyEqual (now, shownValue))
        show (now);
}

void TolvaParameterAttachment::parameterValueChanged (int, float newValue)
{
    // Any thread. Off the message thread nothing but this flag is touched.
    if (std::this_thread::get_id() != messageThread)
    {
        changedElsewhere.store (true);
        return;
    }
    changedElsewhere = false;
    show (newValue);
}

void TolvaParameterAttachment::show (float normalisedValue)
{
    // Stored before the callback runs, so if that leads to a nested change, the newer value
    // remains the recorded one.
    shownValue = normalisedValue;
    if (showValue != nullptr)
        showValue (parameter.convertFrom0to1 (normalisedValue));
}

void TolvaParameterAttachment::beginGesture()
{
    parameter.beginChangeGesture();
}

void TolvaParameterAttachment::setValueAsPartOfGesture (float value)
{
    const float normalised = parameter.convertTo0to1 (value);
    // An equal value is not sent, so the host sees no empty edits. A sent one returns
    // synchronously through parameterValueChanged, which updates the control again under its
    // ignoreCallbacks guard.
    if (! exactlyEqual (parameter.getValue(), normalised))
        parameter.setValueNotifyingHost (normalised);
}

void TolvaParameterAttachment::endGesture()
{
    parameter.endChangeGesture();
}

void TolvaParameterAttachment::setValueAsCompleteGesture (float value)
{
    setParameterInOneGesture (parameter, parameter.convertTo0to1 (value));
}

namespace
{
// The id must exist in the state: the assertion acts only in debug builds, and the result is
// dereferenced either way.
juce::RangedAudioParameter& parameterFor (juce::AudioProcessorValueTreeState& state, const juce::String& id)
{
    auto* parameter = state.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}

// The slider moves along the parameter's own range, skew and step, whatever
// start and end the slider is given.
juce::NormalisableRange<double> sliderRangeFor (const juce::RangedAudioParameter& parameter)
{
    auto range = parameter.getNormalisableRange();
    // Each conversion below holds its own copy of the range and overwrites the ends with those the
    // slider passes, leaving the parameter's range untouched.
    auto withEnds = [range] (double start, double end) mutable
    {
        range.start = static_cast<float> (start);
        range.end = static_cast<float> (end);
        return range;
    };
    juce::NormalisableRange<double> sliderRange{
        static_cast<double> (range.start), static_cast<double> (range.end),
        [withEnds] (double start, double end, double normalised) mutable
        { return static_cast<double> (withEnds (start, end).convertFrom0to1 (static_cast<float> (normalised))); },
        [withEnds] (double start, double end, double value) mutable
        { return static_cast<double> (withEnds (start, end).convertTo0to1 (static_cast<float> (value))); },
        [withEnds] (double start, double end, double value) mutable
        { return static_cast<double> (withEnds (start, end).snapToLegalValue (static_cast<float> (value))); }
    };
    // The functions above do the mapping; these fields serve code that reads them directly, such
    // as the slider's getInterval().
    sliderRange.interval = range.interval;
    sliderRange.skew = range.skew;
    sliderRange.symmetricSkew = range.symmetricSkew;
    return sliderRange;
}
} // namespace

TolvaSliderAttachment::TolvaSliderAttachment (juce::AudioProcessorValueTreeState& state,
                                              const juce::String& parameterId, juce::Slider& sliderToControl,
                                              TolvaAttachmentGroup& group)
    : slider (sliderToControl)
    , attachment (parameterFor (state, parameterId), group,
                  [this] (float value)
                  {
                      const juce::ScopedValueSetter<bool> quiet (ignoreCallbacks, true);
                      // The synchronous notification still reaches the slider's other listeners;
                      // only this attachment ignores it.
                      slider.setValue (value, juce::sendNotificationSync);
                  })
{
    auto& parameter = attachment.parameter;
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    { return static_cast<double> (parameter.convertFrom0to1 (parameter.getValueForText (text))); };
    slider.textFromValueFunction = [&parameter] (double value)
    { return parameter.getText (parameter.convertTo0to1 (static_cast<float> (value)), 0); };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    // The range has to be in place before the first value is shown. Under a slider's default range
    // of 0 to 10, a value of -6 would be clamped to 0.
    slider.setNormalisableRange (sliderRangeFor (parameter));

    attachment.sendInitialUpdate();
    // setValue notifies nobody when the slider already holds that value, so this call makes sure
    // valueChanged runs once. The listener is added last, which keeps the setup from reaching the
    // parameter.
    slider.valueChanged();
    slider.addListener (this);
}

TolvaSliderAttachment::~TolvaSliderAttachment()
{
    slider.removeListener (this);
}

void TolvaSliderAttachment::sliderValueChanged (juce::Slider*)
{
    if (ignoreCallbacks)
        return;
    // The gesture opens at the first movement, not at the press. A change outside a drag is sent
    // without a gesture.
    if (dragDepth > 0 && ! gestureOpen)
    {
        attachment.beginGesture();
        gestureOpen = true;
    }
    attachment.setValueAsPartOfGesture (static_cast<float> (slider.getValue()));
}

void TolvaSliderAttachment::sliderDragEnded (juce::Slider*)
{
    // A reset inside a press takes the depth from 1 to 2 and back to 1, so the gesture closes only
    // when the outer drag reaches 0. The clamp covers an end whose start was not counted.
    dragDepth = std::max (dragDepth - 1, 0);
    if (dragDepth == 0 && gestureOpen)
    {
        gestureOpen = false;
        attachment.endGesture();
    }
}

TolvaButtonAttachment::TolvaButtonAttachment (juce::AudioProcessorValueTreeState& state,
                                              const juce::String& parameterId, juce::Button& buttonToControl,
                                              TolvaAttachmentGroup& group)
    : button (buttonToControl)
    , attachment (parameterFor (state, parameterId), group,
                  [this] (float value)
                  {
                      const juce::ScopedValueSetter<bool> quiet (ignoreCallbacks, true);
                      // This notification also calls buttonClicked, so without the guard a host's
                      // change would be sent back as a user's click.
                      button.setToggleState (value >= 0.5f, juce::sendNotificationSync);
                  })
{
    attachment.sendInitialUpdate();
    button.addListener (this);
}

TolvaButtonAttachment::~TolvaButtonAttachment()
{
    button.removeListener (this);
}

void TolvaButtonAttachment::buttonClicked (juce::Button*)
{
    if (! ignoreCallbacks)
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}
