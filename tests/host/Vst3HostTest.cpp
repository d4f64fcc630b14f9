#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

#include <cmath>

// Loads the built VST3 bundle through the framework's VST3 hosting, exactly
// as a DAW would, and checks what the host sees.
namespace
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin (double rate = 48000.0, int block = 512)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, GRISH_VST3_BUNDLE);
    if (found.isEmpty())
        return nullptr;
    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], rate, block, error);
    EXPECT_TRUE (error.isEmpty()) << error;
    return instance;
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& id)
{
    for (auto* param : plugin.getParameters())
        if (auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (param))
            if (withId->getParameterID() == id)
                return param;
    return nullptr;
}
} // namespace

TEST (Vst3Host, DescribesThePlugin)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, GRISH_VST3_BUNDLE);
    ASSERT_EQ (found.size(), 1);
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Tolvane Grish");
    EXPECT_EQ (d.manufacturerName, "Tolvane");
    EXPECT_EQ (d.version, "0.0.1");
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);
}

TEST (Vst3Host, ListsEveryParameterWithRangesDefaultsAndItemTexts)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 54) << "53 of ours and the wrapper's own Bypass";

    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
    };
    // A sample across every kind; the processor's own tests check the whole table.
    const Expected expected[] = {
        { "inGain", "Input", "0.0" },          { "eqLow", "Low Cut", "20" },
        { "eqHigh", "High Cut", "20000" },     { "noiseType", "Noise Type", "Vinyl" },
        { "noiseOn", "Noise On", "On" },       { "disType", "Distort Type", "Tube" },
        { "wowRate", "Wow Rate", "0.60" },     { "spacePre", "Space Predelay", "20" },
        { "magFlux", "Magnetic Flux", "0.0" }, { "bypass", "Bypass", "Off" },
    };
    for (const auto& e : expected)
    {
        auto* param = findParameter (*plugin, e.id);
        ASSERT_NE (param, nullptr) << e.id;
        EXPECT_EQ (param->getName (100), e.name);
        EXPECT_TRUE (param->getCurrentValueAsText().startsWith (e.defaultText))
            << e.id << ": " << param->getCurrentValueAsText();
    }

    // In creation order, first and last.
    EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (params[0])->getParameterID(), "inGain");
    EXPECT_EQ (dynamic_cast<juce::HostedAudioProcessorParameter*> (params[52])->getParameterID(), "magFlux");
    EXPECT_EQ (params[53]->getName (100), "Bypass");

    auto* noiseType = findParameter (*plugin, "noiseType");
    EXPECT_EQ (noiseType->getNumSteps(), 6);
    noiseType->setValue (4.0f / 5.0f);
    EXPECT_EQ (noiseType->getCurrentValueAsText(), "VHS");
    auto* eqHigh = findParameter (*plugin, "eqHigh");
    eqHigh->setValue (0.5f);
    EXPECT_EQ (eqHigh->getCurrentValueAsText().getFloatValue(), 6000.0f);
}

TEST (Vst3Host, AcceptsMonoAndStereoButNotMonoToStereo)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    using Set = juce::AudioChannelSet;
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::stereo())));
    EXPECT_TRUE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::mono(), Set::stereo())));
}

TEST (Vst3Host, StateSavedByOneInstanceRestoresInAnother)
{
    auto source = loadPlugin();
    ASSERT_NE (source, nullptr);
    juce::Random random (3);
    for (auto* param : source->getParameters())
        param->setValue (random.nextFloat());

    juce::MemoryBlock state;
    source->getStateInformation (state);

    auto restored = loadPlugin();
    ASSERT_NE (restored, nullptr);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (int i = 0; i < source->getParameters().size(); ++i)
    {
        auto* a = source->getParameters()[i];
        auto* b = restored->getParameters()[i];
        EXPECT_NEAR (b->getValue(), a->getValue(), 1e-6f) << a->getName (100);
    }
}

TEST (Vst3Host, ProcessesBlocksOfAnySizeWithSensibleOutput)
{
    auto plugin = loadPlugin (48000.0, 4096);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 4096);
    juce::MidiBuffer midi;
    double phase = 0.0;
    for (int size : { 1, 7, 300, 4096, 64, 4096 })
    {
        juce::AudioBuffer<float> buffer (2, size);
        for (int i = 0; i < size; ++i, phase += 440.0 / 48000.0)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.5f * static_cast<float> (std::sin (6.283185307179586 * phase)));
        plugin->processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < size; ++i)
            {
                const float s = buffer.getSample (ch, i);
                ASSERT_TRUE (std::isfinite (s));
                ASSERT_LT (std::abs (s), 4.0f);
            }
        if (size == 4096)
            EXPECT_GT (buffer.getMagnitude (0, 0, size), 0.05f) << "the signal comes through";
    }
    plugin->releaseResources();
}
