#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <cmath>

// Loading the built bundle through the framework's VST3 hosting.
inline std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate = 48000.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, GRISH_VST3_BUNDLE);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*found[0], rate, block, error);
}

// A stereo test signal that keeps its phase across blocks: chords and clicks.
struct Signal
{
    double phase = 0.0;
    double rate = 48000.0;

    void fill (juce::AudioBuffer<float>& buffer)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i, phase += 1.0 / rate)
        {
            const float tone = 0.25f * static_cast<float> (std::sin (6.283185307179586 * 220.0 * phase) +
                                                           std::sin (6.283185307179586 * 330.0 * phase));
            const float click = std::fmod (phase, 0.5) < 0.001 ? 0.5f : 0.0f;
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                buffer.setSample (ch, i, tone + (ch == 0 ? click : -click));
        }
    }
};

// A VST3 host sees numeric parameter IDs (hashed from ours), so parameters
// are found by their display names.
inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& name)
{
    for (auto* param : plugin.getParameters())
        if (param->getName (100) == name)
            return param;
    return nullptr;
}

#if JUCE_PLUGINHOST_LV2
// Loading the built LV2 bundle through the framework's LV2 hosting (lilv
// reads the bundle's .ttl files, as Ardour or Carla do). The format object
// owns the LV2 world the instances live in, so it lives as long as the tests.
inline std::unique_ptr<juce::AudioPluginInstance> loadLv2Plugin (double rate = 48000.0, int block = 512)
{
    static juce::LV2PluginFormat format;
    static const bool scanned = []
    {
        format.searchPathsForPlugins (
            juce::FileSearchPath (juce::File (GRISH_LV2_BUNDLE).getParentDirectory().getFullPathName()), true, false);
        return true;
    }();
    juce::ignoreUnused (scanned);
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, GRISH_LV2_URI);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    return format.createInstanceFromDescription (*found[0], rate, block, error);
}
#endif
