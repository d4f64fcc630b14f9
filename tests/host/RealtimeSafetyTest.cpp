#include "tests/common/AllocationCounter.h"
#include "tests/host/HostHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <thread>

// What a host's audio thread runs must never touch the heap: an allocator
// lock taken there can make the audio drop out. Counted through the
// framework's own VST3 and LV2 hosting with the built bundles, so the
// framework's wrapper code compiled into the plug-in is counted with ours.
namespace
{
using Set = juce::AudioChannelSet;

constexpr double rate = 48000.0;
constexpr int largestBlock = 4096;

struct Tally
{
    std::size_t allocations = 0, deallocations = 0;
    int calls = 0;
    std::vector<std::string> callerFiles;
};

// Runs process calls of many sizes on a thread of its own, as a host's audio
// thread does, and counts the heap calls they make after one warm-up call of
// each size. With `automate`, the host moves parameters before every call, so
// their changes arrive inside the process calls. The test host's message loop
// keeps running meanwhile, as it does in a host, unless `pumpHostMessages` is
// off: JUCE 7's LV2 *hosting* reads the plug-in's output ports from its
// message thread while run() writes them on the audio thread, a race in this
// test host (a host reads them after run()) that ThreadSanitizer reports. The
// plug-in's own message thread runs either way.
Tally countOnAudioThread (juce::AudioPluginInstance& plugin, int channels, bool automate, bool pumpHostMessages = true)
{
    Tally tally;
    std::atomic<bool> done{ false };
    std::thread audio (
        [&]
        {
            std::vector<juce::AudioBuffer<float>> blocks;
            for (int size : { 1, 17, 64, 128, 300, 1024, largestBlock })
                blocks.emplace_back (channels, size);
            juce::MidiBuffer midi;
            Signal signal;
            juce::Random random (11);
            const auto& params = plugin.getParameters();
            const auto process = [&] (juce::AudioBuffer<float>& block)
            {
                if (automate)
                    for (int i = 0; i < 4; ++i)
                        params[random.nextInt (params.size())]->setValue (random.nextFloat());
                signal.fill (block);
                plugin.processBlock (block, midi);
            };

            for (auto& block : blocks)
                process (block);

            {
                AllocationCounter counter;
                for (int round = 0; round < 4; ++round)
                    for (auto& block : blocks)
                    {
                        process (block);
                        ++tally.calls;
                    }
                tally.allocations = counter.count();
                tally.deallocations = counter.deallocations();
                tally.callerFiles = counter.callerFiles();
            }
            done = true;
        });
    while (! done)
    {
        if (pumpHostMessages)
            pumpMessages (10);
        else
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    audio.join();
    return tally;
}

void expectNothingOnTheHeap (const Tally& tally)
{
    EXPECT_GT (tally.calls, 0);
    EXPECT_EQ (tally.allocations, 0u) << "in " << tally.calls << " process calls";
    EXPECT_EQ (tally.deallocations, 0u) << "in " << tally.calls << " process calls";
    for (const auto& file : tally.callerFiles)
        ADD_FAILURE() << "allocated from " << file << " (GRISH_TRACE_ALLOCATIONS=1 shows where)";
}

void prepare (juce::AudioPluginInstance& plugin, const Set& channels)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (channels);
    layout.outputBuses.add (channels);
    ASSERT_TRUE (plugin.setBusesLayout (layout));
    plugin.prepareToPlay (rate, largestBlock);
}
} // namespace

// A pass below means something only if the counter sees what the plug-in
// module allocates: asking the plug-in for a parameter's text builds a string
// inside the module.
TEST (RealtimeSafety, CounterSeesAllocationsMadeInsideThePluginModule)
{
    if (! AllocationCounter::knowsCallers())
        GTEST_SKIP() << "this build cannot tell which module allocated";
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* param = findParameter (*plugin, "Input");
    ASSERT_NE (param, nullptr);

    std::vector<std::string> files;
    {
        AllocationCounter counter;
        param->getText (0.25f, 100);
        files = counter.callerFiles();
    }
    const auto fromModule =
        std::count_if (files.begin(), files.end(),
                       [] (const std::string& file) { return file.find ("Tolvane Grish.so") != std::string::npos; });
    EXPECT_GT (fromModule, 0) << "the counter does not see the plug-in module's allocations";
}

TEST (RealtimeSafety, Vst3ProcessesWithoutTouchingTheHeap)
{
    for (const auto& channels : { Set::stereo(), Set::mono() })
        for (const bool automate : { false, true })
        {
            SCOPED_TRACE (channels.getDescription() + (automate ? ", automated" : ""));
            auto plugin = loadPlugin (rate, largestBlock);
            ASSERT_NE (plugin, nullptr);
            prepare (*plugin, channels);
            expectNothingOnTheHeap (countOnAudioThread (*plugin, channels.size(), automate));
        }
}

// With the editor open, the host's automation reaches the controls on the
// window too; keeping them in step must not post anything from the audio
// thread either.
TEST (RealtimeSafety, Vst3ProcessesWithoutTouchingTheHeapWhileTheEditorIsOpen)
{
    for (const auto& channels : { Set::stereo(), Set::mono() })
    {
        SCOPED_TRACE (channels.getDescription());
        auto plugin = loadPlugin (rate, largestBlock);
        ASSERT_NE (plugin, nullptr);
        prepare (*plugin, channels);
        OpenEditor editor (*plugin);
        ASSERT_TRUE (editor.isOpen());
        expectNothingOnTheHeap (countOnAudioThread (*plugin, channels.size(), true));
    }
}

#if JUCE_PLUGINHOST_LV2
TEST (RealtimeSafety, Lv2ProcessesWithoutTouchingTheHeap)
{
    auto plugin = loadLv2Plugin (rate, largestBlock);
    ASSERT_NE (plugin, nullptr);
    prepare (*plugin, Set::stereo());
    expectNothingOnTheHeap (countOnAudioThread (*plugin, 2, false, false));
    expectNothingOnTheHeap (countOnAudioThread (*plugin, 2, true, false));

    OpenEditor editor (*plugin);
    ASSERT_TRUE (editor.isOpen());
    expectNothingOnTheHeap (countOnAudioThread (*plugin, 2, true, false));
}
#endif

// A long run as a busy session drives the plug-in: blocks of random sizes
// with the host automating every parameter (both bypasses among them) inside
// the process calls, while the message thread saves and restores the state
// and now and then changes the sample rate (with processing stopped, as hosts
// do). GRISH_SOAK_BLOCKS sets the length; CI runs a short one. (Where this
// build cannot tell who allocated, the strict counts above stand for it.)
TEST (RealtimeSafety, SoakWithAutomationStateSavesAndRateChanges)
{
    const char* requested = std::getenv ("GRISH_SOAK_BLOCKS");
    const long totalBlocks = requested != nullptr ? std::atol (requested) : 2000;
    constexpr int maxBlock = 2048;
    const double rates[] = { 44100.0, 48000.0, 96000.0, 22050.0, 192000.0, 8000.0, 384000.0 };

    auto plugin = loadPlugin (rates[1], maxBlock);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (rates[1], maxBlock);

    std::atomic<long> processed{ 0 };
    std::atomic<bool> pauseRequested{ false }, paused{ false };
    const auto testProgram = AllocationCounter::programFile();
    std::atomic<long> allocations{ 0 };
    std::atomic<bool> finite{ true }, bounded{ true };
    std::atomic<float> peak{ 0.0f };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, maxBlock);
            juce::MidiBuffer midi;
            Signal signal;
            juce::Random random (17);
            const auto& params = plugin->getParameters();
            float localPeak = 0.0f;
            for (long b = 0; b < totalBlocks; ++b)
            {
                while (pauseRequested)
                {
                    paused = true;
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                }
                paused = false;

                const int n = random.nextInt (8) == 0 ? random.nextInt (4) : 1 + random.nextInt (maxBlock);
                buffer.setSize (2, n, false, false, true);
                {
                    AllocationCounter counter;
                    for (int k = b == 0 ? 6 : random.nextInt (6); k > 0; --k)
                        params[random.nextInt (params.size())]->setValue (random.nextFloat());
                    signal.fill (buffer);
                    plugin->processBlock (buffer, midi);
                    // The framework's VST3 hosting in this test program
                    // rebuilds its channel lists after a prepare and while a
                    // state restore on the message thread re-activates the
                    // plug-in: the test host's doing, not the plug-in's. So
                    // here only what other code allocated counts.
                    // The first call is not counted either: glibc gives a new
                    // thread its slot of a loaded module's thread-local storage
                    // on first use (the VST3 wrapper keeps a thread-local flag
                    // for the host's parameter changes), once per thread.
                    if (counter.count() > 0 && b > 0)
                        for (const auto& file : counter.callerFiles())
                            if (file != testProgram)
                                ++allocations;
                }
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                    {
                        const float s = buffer.getSample (ch, i);
                        if (! std::isfinite (s))
                            finite = false;
                        else if (std::abs (s) >= 256.0f)
                            bounded = false;
                        localPeak = std::max (localPeak, std::abs (s));
                    }
                ++processed;
            }
            peak = localPeak;
        });

    juce::Random random (23);
    int rateChanges = 0, restores = 0;
    for (long next = 0; processed < totalBlocks;)
    {
        pumpMessages (20);
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        ++restores;

        if (processed >= next && processed < totalBlocks)
        {
            next = processed + std::max (1L, totalBlocks / 20);
            pauseRequested = true;
            while (! paused && processed < totalBlocks)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            if (paused)
            {
                const double rate = rates[random.nextInt (static_cast<int> (std::size (rates)))];
                plugin->releaseResources();
                plugin->setRateAndBufferSizeDetails (rate, maxBlock);
                plugin->prepareToPlay (rate, maxBlock);
                ++rateChanges;
            }
            pauseRequested = false;
        }
    }
    audio.join();

    std::cout << "soak: " << processed << " blocks, " << restores << " state restores, " << rateChanges
              << " rate changes, peak " << peak << "\n";
    EXPECT_TRUE (finite);
    EXPECT_TRUE (bounded) << "peak " << peak;
    EXPECT_GT (peak.load(), 0.01f);
    EXPECT_GT (rateChanges, 5);
    if (AllocationCounter::knowsCallers())
        EXPECT_EQ (allocations.load(), 0) << "allocations on the audio thread outside the test host";
}
