#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class TolvaParameterAttachment;

// The attachments of one editor. Its refresh timer calls refresh(), which
// shows on every control the parameter changes that arrived from other
// threads since the last tick.
class TolvaAttachmentGroup
{
public:
    void refresh();

private:
    friend class TolvaParameterAttachment;
    std::vector<TolvaParameterAttachment*> members;
};

// Keeps a control and a parameter in step, as the framework's attachments do,
// with one difference: a change arriving on another thread is only flagged.
// A host's automation arrives on its audio thread, inside process calls, and
// the framework's attachments answer it by posting a message from there (a
// lock, a possible allocation, a write to a pipe). Here the editor's refresh
// timer shows the flagged value within one tick; changes made on the message
// thread (the user, the host's own controls) show at once.
class TolvaParameterAttachment : private juce::AudioProcessorParameter::Listener
{
public:
    TolvaParameterAttachment (juce::RangedAudioParameter& parameter, TolvaAttachmentGroup& group,
                              std::function<void (float)> showValue);
    ~TolvaParameterAttachment() override;

    // Shows the parameter's current value now.
    void sendInitialUpdate();
    // Message thread: shows the value if it changed on another thread, or
    // without notifying anyone (as the LV2 enable port sets the bypass, to
    // keep locks off the audio thread).
    void refreshIfChanged();

    // Changes from the control, in the parameter's own units.
    void beginGesture();
    void setValueAsPartOfGesture (float value);
    void endGesture();
    void setValueAsCompleteGesture (float value);

    juce::RangedAudioParameter& parameter;

private:
    void parameterValueChanged (int, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void show (float normalisedValue);

    TolvaAttachmentGroup& group;
    std::function<void (float)> showValue;
    const std::thread::id messageThread = std::this_thread::get_id();
    std::atomic<bool> changedElsewhere{ false };
    float shownValue = -1.0f; // normalised; message thread only

    JUCE_DECLARE_NON_COPYABLE (TolvaParameterAttachment)
};

// A slider bound to a parameter: its range, skew, step, text and default
// (double-click, Alt-click) come from the parameter. A drag that moves it is
// one change gesture; so is a reset, also the double-click's, whose second
// press is a drag of its own. A press that moves nothing tells the host
// nothing.
class TolvaSliderAttachment : private juce::Slider::Listener
{
public:
    TolvaSliderAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                           juce::Slider& slider, TolvaAttachmentGroup& group);
    ~TolvaSliderAttachment() override;

    juce::RangedAudioParameter& getParameter() const { return attachment.parameter; }

private:
    void sliderValueChanged (juce::Slider*) override;
    void sliderDragStarted (juce::Slider*) override { ++dragDepth; }
    void sliderDragEnded (juce::Slider*) override;

    juce::Slider& slider;
    TolvaParameterAttachment attachment;
    bool ignoreCallbacks = false;
    int dragDepth = 0;        // drags under way (a reset inside a press is one more)
    bool gestureOpen = false; // the host was told a gesture began
};

// A toggle button bound to a switch parameter; a click is one change gesture.
class TolvaButtonAttachment : private juce::Button::Listener
{
public:
    TolvaButtonAttachment (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId,
                           juce::Button& button, TolvaAttachmentGroup& group);
    ~TolvaButtonAttachment() override;

    juce::RangedAudioParameter& getParameter() const { return attachment.parameter; }

private:
    void buttonClicked (juce::Button*) override;

    juce::Button& button;
    TolvaParameterAttachment attachment;
    bool ignoreCallbacks = false;
};
