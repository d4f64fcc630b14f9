/*
 * Loads the plug-in through the hosting layer, runs a test signal through it under hard conditions
 * and checks the output sample by sample. The audio tests share one path: load an instance,
 * prepare it, fill a buffer, process it in place and hand it to an OutputCheck, whose flags gather
 * failures until expectClean reports them. The plug-in must be prepared before runFor, which does
 * not do that itself. The last test plays no audio: it compares saved states between two
 * instances.
 */
#include "tests/host/HostHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <random>
#include <thread>

// The plug-in as hosts really drive it: odd block sizes and rates, automation
// and state changes from other threads, many instances, extreme settings.
// Whatever happens, the output stays finite, bounded and free of denormals.
namespace
{
constexpr float outputBound = 256.0f; // +48 dB: far above anything the settings can reach from full scale

struct OutputCheck
{
    // These start true and can only turn false, so one bad sample in a long run is still known at
    // the end.
    bool finite = true, bounded = true, noSubnormals = true;
    float peak = 0.0f;

    void scan (const juce::AudioBuffer<float>& buffer)
    {
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const float s = buffer.getSample (ch, i);
                // A NaN fails every comparison, so it clears all three flags; an infinity clears
                // the first two.
                finite = finite && std::isfinite (s);
                bounded = bounded && std::abs (s) < outputBound;
                noSubnormals = noSubnormals && (s == 0.0f || std::abs (s) >= FLT_MIN);
                peak = std::max (peak, std::abs (s));
            }
    }

    void expectClean (const std::string& what) const
    {
        EXPECT_TRUE (finite) << what;
        EXPECT_TRUE (bounded) << what << " peak " << peak;
        EXPECT_TRUE (noSubnormals) << what;
    }
};

// The plug-in must already be prepared for this rate and block size. The signal starts afresh on
// each call, but the plug-in keeps the state left by earlier calls and check adds to what it
// already holds.
void runFor (juce::AudioPluginInstance& plugin, double rate, double seconds, int blockSize, OutputCheck& check)
{
    Signal signal{ 0.0, rate };
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    // The extra block covers the cut-off fraction and guarantees at least one: 0.4 s at 1234.5678
    // Hz is 0.96 of a 512-sample block, so 0 + 1 = 1.
    const auto blocks = static_cast<int> (seconds * rate / blockSize) + 1;
    for (int b = 0; b < blocks; ++b)
    {
        signal.fill (buffer);
        plugin.processBlock (buffer, midi);
        check.scan (buffer);
    }
}

void setAll (juce::AudioPluginInstance& plugin, float normalised)
{
    for (auto* param : plugin.getParameters())
        if (param->getName (100) != "Bypass")
            param->setValue (normalised);
}
} // namespace

TEST (Vst3Stress, RandomBlockSizesIncludingEmptyOnes)
{
    auto plugin = loadPlugin (48000.0, 8192);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 8192);
    std::mt19937 random (11);
    std::uniform_int_distribution<int> size (0, 8192);
    Signal signal;
    OutputCheck check;
    juce::MidiBuffer midi;
    for (int b = 0; b < 300; ++b)
    {
        // Every seventh block is empty. Other multiples of five give 1 to 3 samples: b = 5 gives 1
        // + 2 = 3, b = 10 gives 2, b = 15 gives 1. The rest are random, up to the prepared 8192.
        const int n = b % 7 == 0 ? 0 : (b % 5 == 0 ? 1 + b % 3 : size (random));
        juce::AudioBuffer<float> buffer (2, n);
        signal.fill (buffer);
        plugin->processBlock (buffer, midi);
        check.scan (buffer);
    }
    check.expectClean ("random block sizes");
    // Pure silence would pass all three flags, so the peak shows that signal really came out.
    EXPECT_GT (check.peak, 0.05f);

    // (A buffer with no channels is checked in-process: JUCE 7.0.5's VST3
    // hosting hands the plug-in unset channel pointers for one, which is the
    // test host's fault, not something a real host does.)
}

TEST (Vst3Stress, EverySampleRateWithPrepareBetween)
{
    auto plugin = loadPlugin (48000.0, 512);
    ASSERT_NE (plugin, nullptr);
    const double rates[] = { 8000.0,  11025.0,  16000.0,  22050.0,  32000.0,  44100.0,   48000.0,   88200.0,
                             96000.0, 176400.0, 192000.0, 352800.0, 384000.0, 1234.5678, 1234567.8, 44100.0 };
    for (double rate : rates)
    {
        // VST3 takes a new processing setup only while the plug-in is inactive, so it is released
        // before the rate changes.
        plugin->releaseResources();
        plugin->setRateAndBufferSizeDetails (rate, 512);
        plugin->prepareToPlay (rate, 512);
        OutputCheck check;
        runFor (*plugin, rate, rate > 500000.0 ? 0.1 : 0.4, 512, check);
        check.expectClean ("at " + std::to_string (rate) + " Hz");
        EXPECT_GT (check.peak, 0.01f) << rate;
    }
}

TEST (Vst3Stress, ExtremeAndRandomSettings)
{
    auto plugin = loadPlugin (44100.0, 512);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (44100.0, 512);
    std::mt19937 random (5);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (float value : { 0.0f, 1.0f })
    {
        setAll (*plugin, value);
        OutputCheck check;
        runFor (*plugin, 44100.0, 3.0, 512, check);
        check.expectClean ("every parameter at " + std::to_string (value));
    }
    for (int round = 0; round < 6; ++round)
    {
        for (auto* param : plugin->getParameters())
            if (param->getName (100) != "Bypass")
                param->setValue (unit (random));
        OutputCheck check;
        runFor (*plugin, 44100.0, 1.0, 512, check);
        check.expectClean ("random settings, round " + std::to_string (round));
    }

    // Each parameter alone at both ends, the others at their defaults.
    for (auto* param : plugin->getParameters())
    {
        const float defaultValue = param->getDefaultValue();
        for (float end : { 0.0f, 1.0f })
        {
            param->setValue (end);
            OutputCheck check;
            runFor (*plugin, 44100.0, 0.5, 512, check);
            check.expectClean (param->getName (100).toStdString() + " at " + std::to_string (end));
        }
        param->setValue (defaultValue);
    }
}

TEST (Vst3Stress, AutomationAndStateChangesFromOtherThreadsWhileAudioRuns)
{
    auto plugin = loadPlugin (48000.0, 256);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 256);
    juce::MemoryBlock savedState;
    // Taken before the threads start, so every restore below goes back to the same state.
    plugin->getStateInformation (savedState);

    // Audio on one thread, automation on another; the host's state calls take
    // the message thread, as a DAW's project save does.
    std::atomic<bool> running{ true };
    // Written by the audio thread alone and read here only after its join, so plain fields are
    // enough.
    OutputCheck check;
    std::thread audio (
        [&]
        {
            Signal signal;
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (running)
            {
                signal.fill (buffer);
                plugin->processBlock (buffer, midi);
                check.scan (buffer);
            }
        });
    std::thread automation (
        [&]
        {
            std::mt19937 random (3);
            std::uniform_real_distribution<float> unit (0.0f, 1.0f);
            auto& params = plugin->getParameters();
            while (running)
            {
                // Indices run from 0 to 52. juce::Array returns a null pointer for an index
                // outside it, so the plug-in must have at least 53 parameters.
                params[static_cast<int> (random() % 53)]->setValue (unit (random));
                std::this_thread::sleep_for (std::chrono::microseconds (200));
            }
        });

    const auto end = juce::Time::getMillisecondCounter() + 1500;
    for (int round = 0; juce::Time::getMillisecondCounter() < end; ++round)
    {
        juce::MemoryBlock state;
        plugin->getStateInformation (state);
        plugin->setStateInformation (savedState.getData(), static_cast<int> (savedState.getSize()));
        // Walks the parameters in order with values in ninths: round 4 sets 4 / 9, round 9 sets 1
        // and round 10 starts again at 0.
        plugin->getParameters()[round % 53]->setValue (static_cast<float> (round % 10) / 9.0f);
        pumpMessages (5);
    }
    // Both threads must be joined before check is read and before the test returns: destroying a
    // std::thread that is still joinable ends the program.
    running = false;
    audio.join();
    automation.join();
    check.expectClean ("with automation and state changes");
    EXPECT_GT (check.peak, 0.01f);
}

TEST (Vst3Stress, ThirtyTwoInstancesSideBySide)
{
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;
    for (int i = 0; i < 32; ++i)
    {
        plugins.push_back (loadPlugin (48000.0, 512));
        ASSERT_NE (plugins.back(), nullptr) << i;
        plugins.back()->prepareToPlay (48000.0, 512);
        plugins.back()->getParameters()[i % 53]->setValue (0.9f);
    }
    Signal signal;
    juce::AudioBuffer<float> source (2, 512), buffer (2, 512);
    juce::MidiBuffer midi;
    OutputCheck check;
    for (int b = 0; b < 50; ++b)
    {
        signal.fill (source);
        for (auto& plugin : plugins)
        {
            // processBlock overwrites its buffer, so every instance gets a new copy of the same
            // input.
            buffer.makeCopyOf (source, true);
            plugin->processBlock (buffer, midi);
            check.scan (buffer);
        }
    }
    check.expectClean ("32 instances");
}

TEST (Vst3Conformance, StateRoundTripIsByteIdenticalAndKeepsTheBypass)
{
    auto source = loadPlugin();
    ASSERT_NE (source, nullptr);
    source->getBypassParameter()->setValue (1.0f); // the host's bypass button, which is ours
    // With six types, 0.6 is index 0.6 * 5 = 3, which reads back as Static below.
    findParameter (*source, "Noise Type")->setValue (0.6f);

    juce::MemoryBlock first;
    source->getStateInformation (first);
    auto copy = loadPlugin();
    ASSERT_NE (copy, nullptr);
    copy->setStateInformation (first.getData(), static_cast<int> (first.getSize()));
    juce::MemoryBlock second;
    copy->getStateInformation (second);
    EXPECT_EQ (first, second);

    // Two equal blocks alone could also come from a state that leaves these settings out, so the
    // copy's values are read back as well.
    EXPECT_EQ (findParameter (*copy, "Bypass")->getCurrentValueAsText(), "On");
    EXPECT_EQ (copy->getBypassParameter()->getValue(), 1.0f);
    EXPECT_EQ (findParameter (*copy, "Noise Type")->getCurrentValueAsText(), "Static");
}
