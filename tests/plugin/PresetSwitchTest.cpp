#include "engine/MathConstants.h"
#include "tests/plugin/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <thread>
#include <vector>

// A preset switch while audio plays: the old settings fade out, the new ones
// take over whole at the silent point inside the same block, and fade in.

namespace
{
constexpr float minus12Dbfs = 0.2511886f;
constexpr float minus60Dbfs = 0.001f;

int programNamed (TolvanGrishProcessor& processor, const juce::String& name)
{
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        if (processor.getProgramName (i) == name)
            return i;
    return -1;
}

// A steady tone at -12 dBFS that keeps its phase from block to block.
struct SteadyTone
{
    double rate;
    double phase = 0.0;

    void fill (juce::AudioBuffer<float>& buffer)
    {
        const double step = 997.0 / rate;
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += step)
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, minus12Dbfs * static_cast<float> (std::sin (twoPi * phase)));
    }
};

// Plays `seconds` of the tone through the processor in blocks of `block`,
// appending the left channel's output to `output`.
void play (ProcessorFixture& fixture, SteadyTone& tone, int block, double seconds, std::vector<float>& output)
{
    juce::AudioBuffer<float> buffer (2, block);
    const auto total = static_cast<int> (seconds * tone.rate);
    for (int done = 0; done < total; done += block)
    {
        tone.fill (buffer);
        fixture.process (buffer);
        output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
}

// The longest run of samples below -60 dBFS, in milliseconds.
double longestQuietMs (const std::vector<float>& samples, size_t from, double rate)
{
    size_t longest = 0, run = 0;
    for (size_t i = from; i < samples.size(); ++i)
    {
        run = std::abs (samples[i]) < minus60Dbfs ? run + 1 : 0;
        longest = std::max (longest, run);
    }
    return 1000.0 * static_cast<double> (longest) / rate;
}
} // namespace

// The gap a switch leaves is the fade's few quiet samples, whatever the
// host's block size: the new settings start inside the block where the old
// ones faded out, not one block later.
TEST (PresetSwitch, LeavesNoGapAtAnyBlockSize)
{
    const std::pair<const char*, const char*> switches[] = { { "Default", "Telephone" },
                                                             { "Telephone", "Faded Hall" } };
    for (const double rate : { 44100.0, 96000.0 })
        for (const int block : { 32, 64, 128, 512, 1024, 4096, 8192 })
            for (const auto& [from, to] : switches)
            {
                ProcessorFixture fixture (rate);
                fixture.processor.prepareToPlay (rate, block);
                ASSERT_GE (programNamed (fixture.processor, from), 0);
                ASSERT_GE (programNamed (fixture.processor, to), 0);
                fixture.processor.getPresets().loadFactory (programNamed (fixture.processor, from));
                SteadyTone tone{ rate };
                std::vector<float> output;
                play (fixture, tone, block, 0.4, output);
                const auto switchAt = output.size();
                fixture.processor.getPresets().loadFactory (programNamed (fixture.processor, to));
                play (fixture, tone, block, 0.3, output);

                const double gapMs = longestQuietMs (output, switchAt, rate);
                std::printf ("[ gap      ] %s -> %s at %.1f kHz, blocks of %d: %.3f ms below -60 dBFS\n", from, to,
                             rate / 1000.0, block, gapMs);
                EXPECT_LE (gapMs, 2.0) << from << " -> " << to << " at " << rate << " Hz, blocks of " << block;
                const std::vector<float> before (output.begin() + static_cast<long> (rate * 0.2),
                                                 output.begin() + static_cast<long> (switchAt));
                EXPECT_LT (longestQuietMs (before, 0, rate), 0.05)
                    << "the tone plays on before the switch, quiet only at its zero crossings";
            }
}

// The preset's values are written one by one; however long that takes, the
// audio never runs on a mix of old and new values. The message thread is
// held half-way through the writes while the switch plays out, and the
// output must be the very output of a switch whose writes were all done at
// once.
TEST (PresetSwitch, NeverPlaysAHalfWrittenPreset)
{
    constexpr int block = 256;
    ProcessorFixture whole, stalled;
    const int telephone = programNamed (whole.processor, "Telephone");
    SteadyTone toneForWhole{ 48000.0 }, toneForStalled{ 48000.0 };
    std::vector<float> wholeOut, stalledOut;
    play (whole, toneForWhole, block, 0.5, wholeOut);
    play (stalled, toneForStalled, block, 0.5, stalledOut);

    // Holds the writing thread inside the write of the distortion type,
    // after some of the preset's values are in and before the rest.
    struct Stall : juce::AudioProcessorParameter::Listener
    {
        juce::WaitableEvent reached, release;
        void parameterValueChanged (int, float) override
        {
            reached.signal();
            release.wait (10000);
        }
        void parameterGestureChanged (int, bool) override {}
    } stall;
    auto* type = stalled.processor.apvts.getParameter (ParamIDs::disType);
    type->addListener (&stall);
    std::thread writer ([&] { stalled.processor.getPresets().loadFactory (telephone); });
    ASSERT_TRUE (stall.reached.wait (10000));

    whole.processor.getPresets().loadFactory (telephone);
    play (whole, toneForWhole, block, 0.3, wholeOut);
    play (stalled, toneForStalled, block, 0.3, stalledOut); // the switch plays out while the writes wait
    stall.release.signal();
    writer.join();
    type->removeListener (&stall);
    play (whole, toneForWhole, block, 0.2, wholeOut);
    play (stalled, toneForStalled, block, 0.2, stalledOut);

    ASSERT_EQ (wholeOut.size(), stalledOut.size());
    for (size_t i = 0; i < wholeOut.size(); ++i)
        ASSERT_EQ (wholeOut[i], stalledOut[i]) << "sample " << i << " differs from a switch applied whole";
}

// A saved state is heard exactly as saved however the host restores it.
// Before preparing, or after preparing but before the first block (as LV2
// hosts do), it gives the same samples; while playing, it takes over at a
// silent point as a preset does, instead of gliding there (a glide ends a
// few hundred rounding steps short of the saved values, for good).
TEST (PresetSwitch, ARestoredStateIsHeardAsSaved)
{
    constexpr double rate = 48000.0;
    constexpr int block = 512;
    juce::MemoryBlock saved;
    {
        ProcessorFixture source (rate);
        source.processor.setCurrentProgram (programNamed (source.processor, "Telephone"));
        source.set (ParamIDs::disHq, 1.0f);
        source.processor.getStateInformation (saved);
    }
    const auto restore = [&] (TolvanGrishProcessor& processor)
    { processor.setStateInformation (saved.getData(), static_cast<int> (saved.getSize())); };
    const auto playBlocks = [] (TolvanGrishProcessor& processor, SteadyTone& tone, int blocks)
    {
        std::vector<float> output;
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            tone.fill (buffer);
            processor.processBlock (buffer, midi);
            output.insert (output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        }
        return output;
    };

    TolvanGrishProcessor beforePrepare;
    restore (beforePrepare);
    beforePrepare.prepareToPlay (rate, block);
    ProcessorFixture afterPrepare (rate);
    restore (afterPrepare.processor);
    SteadyTone toneA{ rate }, toneB{ rate };
    EXPECT_EQ (playBlocks (beforePrepare, toneA, 40), playBlocks (afterPrepare.processor, toneB, 40))
        << "restored after preparing, before the first block";

    ProcessorFixture playing (rate);
    SteadyTone tone{ rate };
    playBlocks (playing.processor, tone, 20);
    restore (playing.processor);
    const auto after = playBlocks (playing.processor, tone, 20);
    EXPECT_GT (longestQuietMs (after, 0, rate), 20.0) << "HQ's switch waits in silence while its delays fill";
    EXPECT_TRUE (playing.processor.getEngine().params.disHq);
}
