#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A question in a window of its own (a name to save a preset under, a value
// to type), answered later: a plug-in runs no modal loop of its own, so OK
// runs `onAccept` once the window is dismissed. Only the question asked
// last counts; one left open when its owner goes is closed unanswered.
class EditorDialog
{
public:
    ~EditorDialog();

    // Shows `window` (which deletes itself once dismissed) with an OK and a
    // Cancel button (Return and Escape).
    void ask (juce::AlertWindow* window, const juce::String& okText, const juce::String& cancelText,
              std::function<void()> onAccept);

    juce::AlertWindow* getOpen() const { return window.getComponent(); }
    // Answers the open question at once, as its buttons would (tests).
    void answer (bool accept);

private:
    void finish (int serialAnswered, bool accept);

    juce::Component::SafePointer<juce::AlertWindow> window;
    std::function<void()> pending;
    int serial = 0;
    std::shared_ptr<EditorDialog*> self = std::make_shared<EditorDialog*> (this);
};
