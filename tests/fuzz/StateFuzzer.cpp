// Feeds arbitrary bytes to the plug-in's state restore, then processes a
// block: whatever a host or a damaged project hands over must neither crash
// nor leave the processor producing anything but finite audio.
#include "plugin/PluginProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace
{
struct Harness
{
    Harness()
    {
        processor.setRateAndBufferSizeDetails (48000.0, 256);
        processor.prepareToPlay (48000.0, 256);
    }

    juce::ScopedJuceInitialiser_GUI framework;
    TolvanGrishProcessor processor;
    juce::AudioBuffer<float> buffer{ 2, 256 };
    juce::MidiBuffer midi;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Harness harness;
    harness.processor.setStateInformation (data, static_cast<int> (size));

    for (int i = 0; i < harness.buffer.getNumSamples(); ++i)
        for (int ch = 0; ch < 2; ++ch)
            harness.buffer.setSample (ch, i, 0.5f * std::sin (0.03f * static_cast<float> (i + 7 * ch)));
    harness.processor.processBlock (harness.buffer, harness.midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < harness.buffer.getNumSamples(); ++i)
            if (! std::isfinite (harness.buffer.getSample (ch, i)))
                std::abort();
    return 0;
}
