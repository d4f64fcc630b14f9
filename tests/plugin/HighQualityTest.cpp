#include "engine/HalfbandOversampler.h"
#include "engine/MathConstants.h"
#include "tests/common/AllocationCounter.h"
#include "tests/plugin/ProcessorFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// DISTORT's HQ switch as the host meets it: a latency it is told of, a
// bypass that stays in time with the delayed sound, a switch while playing
// without a click, and an instance setting that presets leave alone.

namespace
{
// Plays a steady 997 Hz tone at -12 dBFS in blocks of `block`; returns the
// input and output of the left channel.
struct Played
{
    std::vector<float> input, output;
};

Played play (ProcessorFixture& f, int blocks, int block, double rate, double& phase,
             std::function<void (int)> beforeBlock = {})
{
    Played played;
    juce::AudioBuffer<float> buffer (2, block);
    for (int b = 0; b < blocks; ++b)
    {
        if (beforeBlock)
            beforeBlock (b);
        for (int i = 0; i < block; ++i, phase += 997.0 / rate)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.2511886f * static_cast<float> (std::sin (twoPi * phase)));
        played.input.insert (played.input.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
        f.process (buffer);
        played.output.insert (played.output.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + block);
    }
    return played;
}

float largestStep (const std::vector<float>& samples, size_t from, size_t to)
{
    float largest = 0.0f;
    for (size_t i = std::max<size_t> (from, 1); i < std::min (to, samples.size()); ++i)
        largest = std::max (largest, std::abs (samples[i] - samples[i - 1]));
    return largest;
}
} // namespace

TEST (HighQuality, ReportsItsLatencyAndKeepsTheBypassInTime)
{
    for (const double rate : { 44100.0, 96000.0 })
    {
        ProcessorFixture f (rate);
        f.set (ParamIDs::disHq, 1.0f);
        f.set (ParamIDs::bypass, 1.0f);
        f.processor.prepareToPlay (rate, 512);
        const int latency = HalfbandOversampler::latencyFor (rate);
        ASSERT_GT (latency, 0);
        f.processor.reportLatency();
        EXPECT_EQ (f.processor.getLatencySamples(), latency);

        // Bypassed, the output is the input, as late as the processed sound.
        double phase = 0.0;
        const auto played = play (f, 8, 100, rate, phase);
        for (size_t i = 0; i + static_cast<size_t> (latency) < played.input.size(); ++i)
            ASSERT_EQ (played.output[i + static_cast<size_t> (latency)], played.input[i]) << rate << " Hz, " << i;

        f.set (ParamIDs::disHq, 0.0f);
        f.processor.reportLatency();
        EXPECT_EQ (f.processor.getLatencySamples(), 0);
    }
}

// Switched while a tone plays, processed or bypassed: the output dips and
// comes back (the latency moves at the silent point) without a step larger
// than the tone's own.
TEST (HighQuality, SwitchingWhilePlayingFadesWithoutAClick)
{
    for (const bool bypassed : { false, true })
        for (const bool on : { true, false })
        {
            SCOPED_TRACE (juce::String (bypassed ? "bypassed, " : "processing, ") + (on ? "on" : "off"));
            ProcessorFixture f;
            f.set (ParamIDs::bypass, bypassed ? 1.0f : 0.0f);
            f.set (ParamIDs::disHq, on ? 0.0f : 1.0f);
            f.processor.prepareToPlay (48000.0, 256);
            double phase = 0.0;
            const auto before = play (f, 40, 256, 48000.0, phase);
            const float steadyStep = largestStep (before.output, 5000, before.output.size());

            auto* hq = f.processor.apvts.getParameter (ParamIDs::disHq);
            const auto after = play (f, 20, 256, 48000.0, phase,
                                     [&] (int block)
                                     {
                                         if (block == 3)
                                             hq->setValueNotifyingHost (on ? 1.0f : 0.0f);
                                     });
            EXPECT_EQ (f.processor.getEngine().params.disHq, on);
            EXPECT_LT (largestStep (after.output, 1, after.output.size()), 1.5f * steadyStep);
            float quietest = 1.0f;
            for (size_t i = 3 * 256; i < 6 * 256; ++i)
                quietest = std::min (quietest, std::abs (after.output[i]));
            EXPECT_LT (quietest, 1e-3f) << "the switch passes through silence";
        }
}

TEST (HighQuality, BlocksAroundASwitchAllocateNothing)
{
    ProcessorFixture f;
    f.processor.prepareToPlay (48000.0, 512);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto* hq = f.processor.apvts.getParameter (ParamIDs::disHq);
    for (const float value : { 1.0f, 0.0f, 1.0f })
    {
        hq->setValueNotifyingHost (value);
        AllocationCounter counter;
        for (int block = 0; block < 10; ++block)
        {
            buffer.clear();
            buffer.setSample (0, 0, 0.5f);
            f.processor.processBlock (buffer, midi);
        }
        EXPECT_EQ (counter.count(), 0u) << "HQ " << value;
    }
}

// HQ belongs to the instance: presets, A/B and preset files leave it as it
// is, and a project saved before it existed opens with it off.
TEST (HighQuality, PresetsAndSetupsLeaveItAlone)
{
    ProcessorFixture f;
    auto* hq = f.processor.apvts.getParameter (ParamIDs::disHq);
    hq->setValueNotifyingHost (1.0f);
    f.processor.getPresets().loadFactory (14);
    EXPECT_EQ (hq->getValue(), 1.0f) << "a preset";
    f.processor.getPresets().switchSetup (1);
    EXPECT_EQ (hq->getValue(), 1.0f) << "A/B";

    juce::MemoryBlock state;
    f.processor.getStateInformation (state);
    auto xml = TolvanGrishProcessor::readStateXml (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_FALSE (xml->getChildByName ("SETUPS")->toString().contains ("disHq")) << "the waiting setup";
    for (auto* param : xml->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == ParamIDs::disHq)
        {
            xml->removeChildElement (param, true);
            break;
        }
    juce::MemoryBlock older;
    juce::AudioProcessor::copyXmlToBinary (*xml, older);
    f.processor.setStateInformation (older.getData(), static_cast<int> (older.getSize()));
    EXPECT_EQ (hq->getValue(), 0.0f) << "a project from before HQ";
}
