#include "plugin/MessageThreadHold.h"

void MessageThreadHold::engage()
{
    auto* messages = juce::MessageManager::getInstanceWithoutCreating();
    if (lock != nullptr || messages == nullptr || messages->isThisTheMessageThread())
        return;
    // Gives up at once, rather than waiting, when the message loop has been
    // told to stop: no callback will start then.
    lock = std::make_unique<juce::MessageManagerLock>();
}
