/*
 * Asks a question in a modal window and runs its stored action if it is accepted. ask() numbers
 * the question and gives that number to the dismissal callback; finish() acts on the current
 * number alone, so answers to replaced questions are dropped. The callback holds the owner weakly
 * and does nothing once it is gone.
 */
#include "editor/EditorDialog.h"

namespace
{
enum Answer
{
    cancelled = 0,
    accepted = 1
};
} // namespace

EditorDialog::~EditorDialog()
{
    *self = nullptr;
    if (window != nullptr)
        window->exitModalState (cancelled);
}

void EditorDialog::ask (juce::AlertWindow* newWindow, const juce::String& okText, const juce::String& cancelText,
                        std::function<void()> onAccept)
{
    newWindow->addButton (okText, accepted, juce::KeyPress (juce::KeyPress::returnKey));
    newWindow->addButton (cancelText, cancelled, juce::KeyPress (juce::KeyPress::escapeKey));
    window = newWindow;
    pending = std::move (onAccept);
    const int asked = ++serial;
    // The window deletes itself once dismissed, after this has run.
    newWindow->enterModalState (true,
                                juce::ModalCallbackFunction::create (
                                    [owner = std::weak_ptr<EditorDialog*> (self), asked] (int result)
                                    {
                                        if (auto alive = owner.lock(); alive != nullptr && *alive != nullptr)
                                            (*alive)->finish (asked, result == accepted);
                                    }),
                                true);
}

void EditorDialog::answer (bool accept)
{
    // Fetched first, since the action finish() runs may ask again and replace `window`.
    auto* open = window.getComponent();
    finish (serial, accept);
    if (open != nullptr)
        open->exitModalState (cancelled);
}

void EditorDialog::finish (int serialAnswered, bool accept)
{
    if (serialAnswered != serial)
        return;
    ++serial; // answered: a late call for it does nothing
    // Moved out before the call, so a question asked by the action keeps its own.
    auto onAccept = std::exchange (pending, {});
    if (accept && onAccept != nullptr)
        onAccept();
}
