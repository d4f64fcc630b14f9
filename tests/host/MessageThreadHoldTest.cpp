#include "plugin/MessageThreadHold.h"
#include "tests/host/HostHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A host thread tears an instance down while the message thread is inside a
// callback that uses it (the parameter state's flush, in the plug-in). The
// teardown must wait for the callback to end, and no callback may run while
// the instance's members are being destroyed.
TEST (MessageThreadHold, TeardownOnAHostThreadWaitsOutTheMessageThreadsCallback)
{
    std::atomic<bool> callbackStarted{ false }, callbackFinished{ false }, tornDown{ false };
    std::atomic<int> callbacksDuringTeardown{ 0 };
    bool teardownSawCallbackFinished = false;
    std::atomic<bool> tearingDown{ false };

    juce::MessageManager::callAsync (
        [&]
        {
            callbackStarted = true;
            juce::Thread::sleep (50);
            callbackFinished = true;
        });

    std::thread host (
        [&]
        {
            while (! callbackStarted)
                std::this_thread::yield();
            {
                MessageThreadHold hold;
                hold.engage();
                tearingDown = true;
                teardownSawCallbackFinished = callbackFinished;
                // A timer firing now would find its object half destroyed.
                juce::MessageManager::callAsync ([&] { callbacksDuringTeardown += tearingDown ? 1 : 0; });
                juce::Thread::sleep (200);
                tearingDown = false;
            }
            tornDown = true;
        });

    while (! tornDown)
        pumpMessages (10);
    host.join();
    pumpMessages (20);

    EXPECT_TRUE (teardownSawCallbackFinished);
    EXPECT_EQ (callbacksDuringTeardown.load(), 0);
}
