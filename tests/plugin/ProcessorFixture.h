/*
 * Drives one processor the way a host would: the constructor settles the bus layout and fixed
 * settings and then prepares it, after which the helpers change parameters and run buffers through
 * it in place. The static builders make test signals and need no fixture. Blocks passed to process
 * may be longer than the 512 samples announced at preparation.
 */
#pragma once

#include "engine/MathConstants.h"
#include "parameters/ParameterIDs.h"
#include "plugin/PluginProcessor.h"

#include <cmath>

// A processor prepared at a given rate, with helpers to set parameters in
// plain units and to run blocks.
struct ProcessorFixture
{
    explicit ProcessorFixture (double rate = 48000.0, int channels = 2)
    {
        if (channels == 1)
        {
            // The layout is changed before prepareToPlay below, so that the processor is prepared
            // with the channel count it will run with.
            juce::AudioProcessor::BusesLayout mono;
            mono.inputBuses.add (juce::AudioChannelSet::mono());
            mono.outputBuses.add (juce::AudioChannelSet::mono());
            processor.setBusesLayout (mono);
        }
        // The variation every instance had before instances varied, so
        // that two fixtures sound alike; a new instance draws its own.
        set (ParamIDs::variation, 0.0f);
        processor.setRateAndBufferSizeDetails (rate, 512);
        processor.prepareToPlay (rate, 512);
    }

    void set (const juce::String& id, float plainValue)
    {
        // setValueNotifyingHost takes a normalised 0 to 1 value, so the plain one is first mapped
        // through the parameter's own range. The id must name an existing parameter.
        auto* param = processor.apvts.getParameter (id);
        param->setValueNotifyingHost (param->convertTo0to1 (plainValue));
    }

    void allModulesOff()
    {
        for (const auto* id : { &ParamIDs::noiseOn, &ParamIDs::wobOn, &ParamIDs::disOn, &ParamIDs::digOn,
                                &ParamIDs::spaceOn, &ParamIDs::magOn, &ParamIDs::eqOn })
            set (*id, 0.0f);
    }

    void process (juce::AudioBuffer<float>& buffer)
    {
        juce::MidiBuffer midi;
        processor.processBlock (buffer, midi);
    }

    static juce::AudioBuffer<float> constantBuffer (int channels, int samples, float value)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), value, samples);
        return buffer;
    }

    // Channel 1 runs 17 samples ahead of channel 0, so at 0.01 cycles per sample it leads by 0.17
    // of a cycle and the two sides differ.
    static juce::AudioBuffer<float> sineBuffer (int channels, int samples, double cyclesPerSample,
                                                float amplitude = 0.5f)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        for (int ch = 0; ch < channels; ++ch)
            for (int i = 0; i < samples; ++i)
                buffer.setSample (ch, i,
                                  amplitude * static_cast<float> (std::sin (twoPi * cyclesPerSample * (i + 17 * ch))));
        return buffer;
    }

    TolvanGrishProcessor processor;
};
