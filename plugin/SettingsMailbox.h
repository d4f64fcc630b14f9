#pragma once

#include <array>
#include <atomic>
#include <mutex>

// Hands the newest of a series of values to one real-time reader, which
// never waits, locks or allocates: three slots, one the writer fills, one
// the reader holds, and the one in between that they swap with. Writers
// (the message thread, a host's thread) take turns under a lock of their
// own, which the reader never touches.
template <typename Value>
class SettingsMailbox
{
public:
    void post (const Value& value)
    {
        const std::lock_guard<std::mutex> writers (writerLock);
        slots[static_cast<size_t> (writerSlot)] = value;
        writerSlot = middle.exchange (writerSlot | freshFlag) & slotMask;
    }

    // Reader only: the newest value posted since the last take, if any.
    bool take (Value& value)
    {
        if ((middle.load() & freshFlag) == 0)
            return false;
        readerSlot = middle.exchange (readerSlot) & slotMask;
        value = slots[static_cast<size_t> (readerSlot)];
        return true;
    }

private:
    static constexpr int slotMask = 3;
    static constexpr int freshFlag = 4;

    std::array<Value, 3> slots{};
    std::atomic<int> middle{ 1 };
    int writerSlot = 0;
    int readerSlot = 2;
    std::mutex writerLock;
};
