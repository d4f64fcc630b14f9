#pragma once

#include <juce_events/juce_events.h>

#include <memory>

// Keeps the message thread out of an object while another thread tears it
// down.
//
// Hosts destroy plug-in instances on a thread of their own choosing, while the
// framework runs an instance's timers on its message thread (on Linux, a
// thread the plug-in starts for itself). The parameter state flushes itself
// to its value tree from such a timer, so a host that destroys the instance
// elsewhere can do so while that callback is half-way through it. Declare the
// hold before the members such callbacks use and engage it in the owner's
// destructor: those members are then destroyed while the message thread
// waits, and the hold, destroyed last, lets it go on.
class MessageThreadHold
{
public:
    // Waits until the message thread has finished the callback it is in, then
    // keeps it from starting another until the hold is destroyed. There is
    // nothing to wait for on the message thread itself, nor without a message
    // manager.
    void engage();

private:
    std::unique_ptr<juce::MessageManagerLock> lock;
};
