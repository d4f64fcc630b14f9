#include "engine/HalfbandOversampler.h"
#include "tests/host/HostHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

// Loads the built VST3 bundle through the framework's VST3 hosting, exactly
// as a DAW would, and checks what the host sees.

TEST (Vst3Host, DescribesThePlugin)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, vst3ModuleToLoad());
    ASSERT_EQ (found.size(), 1) << vst3ModuleToLoad();
    const auto& d = *found[0];
    EXPECT_EQ (d.name, "Tolvane Grish");
    EXPECT_EQ (d.manufacturerName, "Tolvane");
    EXPECT_EQ (d.version, GRISH_VERSION) << "the project's version";
    EXPECT_EQ (d.category, "Fx");
    EXPECT_FALSE (d.isInstrument);
    // The scan reads the channel counts from the module's description where
    // the hosting has one; JUCE 8's reports none (0) before an instance exists.
    for (const int channels : { d.numInputChannels, d.numOutputChannels })
        EXPECT_TRUE (channels == 2 || channels == 0) << channels;
    if (d.numInputChannels == 0)
    {
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        EXPECT_EQ (plugin->getTotalNumInputChannels(), 2);
        EXPECT_EQ (plugin->getTotalNumOutputChannels(), 2);
    }
}

TEST (Vst3Host, ListsEveryParameterWithRangesDefaultsAndItemTexts)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    const auto& params = plugin->getParameters();
    ASSERT_EQ (params.size(), 58) << "57 of ours (the bypass among them) and the wrapper's program change";

    // Every parameter in creation order, with the text of its default value
    // as the host shows it.
    const std::pair<const char*, const char*> expected[] = {
        { "Input", "0.0" },
        { "Output", "0.0" },
        { "Magnitude", "100.0" },
        { "Mix", "100.0" },
        { "Width", "100" },
        { "Bypass", "Off" },
        { "EQ On", "On" },
        { "Low Cut", "20" },
        { "High Cut", "20000" },
        { "Tone", "0" },
        { "Noise On", "On" },
        { "Noise Amount", "25.0" },
        { "Noise Type", "Vinyl" },
        { "Noise Tone", "60.0" },
        { "Noise Follow", "0.0" },
        { "Noise Duck", "0.0" },
        { "Noise Post", "Off" },
        { "Noise Flux", "0.0" },
        { "Wobble On", "On" },
        { "Wobble Amount", "30.0" },
        { "Wobble Wow-Flutter", "50.0" },
        { "Wow Rate", "0.60" },
        { "Flutter Rate", "9.0" },
        { "Wobble Stereo", "30.0" },
        { "Wobble Mix", "100.0" },
        { "Wobble Flux", "0.0" },
        { "Distort On", "On" },
        { "Distort Amount", "25.0" },
        { "Distort Type", "Tube" },
        { "Distort Focus", "20" },
        { "Distort Mix", "100.0" },
        { "Distort Flux", "0.0" },
        { "Digital On", "On" },
        { "Digital Amount", "20.0" },
        { "Digital Rate-Bits", "50.0" },
        { "Digital Focus", "20" },
        { "Digital Smooth", "30.0" },
        { "Digital Mix", "100.0" },
        { "Digital Flux", "0.0" },
        { "Space On", "On" },
        { "Space Amount", "25.0" },
        { "Space Decay", "40.0" },
        { "Space Predelay", "20" },
        { "Space Focus", "0" },
        { "Space Stereo", "70.0" },
        { "Space Flux", "0.0" },
        { "Magnetic On", "On" },
        { "Magnetic Amount", "30.0" },
        { "Magnetic Wear-Flutter", "50.0" },
        { "Magnetic Rate", "6.0" },
        { "Magnetic Dropouts", "20.0" },
        { "Magnetic Stereo", "50.0" },
        { "Magnetic Flux", "0.0" },
        { "Distort HQ", "Off" },
        { "Low Mono", "Off" },
        { "Low Mono Freq", "150" },
        { "Variation", nullptr }, // drawn by every new instance
        { "Program", "Default" },
    };
    ASSERT_EQ (std::size (expected), 58u);
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        auto* param = params[static_cast<int> (i)];
        EXPECT_EQ (param->getName (100), expected[i].first) << i;
        if (expected[i].second != nullptr)
            EXPECT_EQ (param->getCurrentValueAsText(), expected[i].second) << expected[i].first;
    }
    const auto variation = findParameter (*plugin, "Variation")->getCurrentValueAsText();
    EXPECT_TRUE (variation.containsOnly ("0123456789") && variation.getIntValue() >= 1 &&
                 variation.getIntValue() <= 999999)
        << variation;
    EXPECT_FALSE (findParameter (*plugin, "Variation")->isAutomatable());

    auto* noiseType = findParameter (*plugin, "Noise Type");
    EXPECT_EQ (noiseType->getNumSteps(), 6);
    noiseType->setValue (4.0f / 5.0f);
    EXPECT_EQ (noiseType->getCurrentValueAsText(), "VHS");
    auto* inGain = findParameter (*plugin, "Input");
    inGain->setValue (0.0f);
    EXPECT_EQ (inGain->getCurrentValueAsText(), "-24.0");
    inGain->setValue (1.0f);
    EXPECT_EQ (inGain->getCurrentValueAsText(), "12.0");
    auto* eqHigh = findParameter (*plugin, "High Cut");
    eqHigh->setValue (0.5f);
    EXPECT_EQ (eqHigh->getCurrentValueAsText().getFloatValue(), 6000.0f);
}

// The host's bypass is ours: one "Bypass", and switching it crossfades.
TEST (Vst3Host, TheHostsBypassIsTheCrossfadedOne)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    auto* hostBypass = plugin->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr);
    EXPECT_EQ (hostBypass, findParameter (*plugin, "Bypass"));
    int named = 0;
    for (auto* param : plugin->getParameters())
        named += param->getName (100) == "Bypass" ? 1 : 0;
    EXPECT_EQ (named, 1);

    plugin->prepareToPlay (48000.0, 512);
    expectCrossfadeToTheInput (switchBypassWhilePlaying (*plugin, *hostBypass, true));
    const auto back = switchBypassWhilePlaying (*plugin, *hostBypass, false);
    EXPECT_NE (back.output.back(), back.input.back()) << "processing again";
}

// Mono to mono, stereo to stereo and a mono track into stereo are
// negotiated with the host; mono in, stereo out sounds exactly as stereo
// does with the one input on both sides, so the stereo modules keep their
// width on a mono track.
TEST (Vst3Host, NegotiatesMonoStereoAndMonoIntoStereo)
{
    using Set = juce::AudioChannelSet;
    auto layout = [] (Set in, Set out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };
    // One second of a tone through an instance in the layout, the same
    // variation for each; each output channel's samples.
    auto render = [&] (Set in, Set out)
    {
        std::vector<std::vector<float>> channels;
        auto plugin = loadPlugin();
        if (plugin == nullptr || ! plugin->setBusesLayout (layout (in, out)))
            return channels;
        findParameter (*plugin, "Variation")->setValue (0.0f);
        plugin->prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (std::max (in.size(), out.size()), 512);
        juce::MidiBuffer midi;
        channels.resize (static_cast<size_t> (out.size()));
        for (int b = 0; b < 94; ++b)
        {
            for (int i = 0; i < 512; ++i)
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    buffer.setSample (ch, i, 0.4f * std::sin (0.031f * static_cast<float> (b * 512 + i)));
            plugin->processBlock (buffer, midi);
            for (int ch = 0; ch < out.size(); ++ch)
                channels[static_cast<size_t> (ch)].insert (channels[static_cast<size_t> (ch)].end(),
                                                           buffer.getReadPointer (ch),
                                                           buffer.getReadPointer (ch) + 512);
        }
        plugin->releaseResources();
        return channels;
    };

    const auto stereo = render (Set::stereo(), Set::stereo());
    const auto mono = render (Set::mono(), Set::mono());
    const auto monoIntoStereo = render (Set::mono(), Set::stereo());
    ASSERT_EQ (stereo.size(), 2u);
    ASSERT_EQ (mono.size(), 1u);
    ASSERT_EQ (monoIntoStereo.size(), 2u) << "the host could not set mono in, stereo out";
    EXPECT_EQ (monoIntoStereo, stereo) << "the mono input feeds both sides";
    EXPECT_NE (monoIntoStereo[0], monoIntoStereo[1]) << "the stereo modules keep their width";
    for (size_t i = 0; i < mono[0].size(); i += 997)
        EXPECT_FLOAT_EQ (mono[0][i], 0.5f * (stereo[0][i] + stereo[1][i])) << "mono plays the stereo pair's average";

    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::stereo(), Set::mono())));
    EXPECT_FALSE (plugin->checkBusesLayoutSupported (layout (Set::create5point1(), Set::create5point1())));
}

TEST (Vst3Host, StateSavedByOneInstanceRestoresInAnother)
{
    auto source = loadPlugin();
    ASSERT_NE (source, nullptr);
    juce::Random random (3);
    // Every parameter but the program change, which would load a program
    // over the others.
    for (auto* param : source->getParameters())
        if (param->getName (100) != "Program")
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
        EXPECT_EQ (b->getCurrentValueAsText(), a->getCurrentValueAsText()) << a->getName (100);
    }
}

TEST (Vst3Host, ProcessesBlocksOfAnySizeWithSensibleOutput)
{
    auto plugin = loadPlugin (48000.0, 4096);
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 4096);
    juce::MidiBuffer midi;
    Signal signal;
    for (int size : { 1, 7, 300, 4096, 64, 4096 })
    {
        juce::AudioBuffer<float> buffer (2, size);
        signal.fill (buffer);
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

// The factory presets are the VST3 program list. A host that restores a
// project and then sends the saved program number again (as many do) must
// not overwrite the restored, edited settings with the program's own. What
// the plug-in does is heard: "Telephone" is mono (width 0), "Clean" passes
// the input untouched.
namespace
{
// Largest left/right difference and largest change from the input over a
// fifth of a second, once the switch's fade and the controls' glide to
// their new values have passed.
std::pair<float, float> listen (juce::AudioPluginInstance& plugin, Signal& signal)
{
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, 512), input (2, 512);
    float sideMax = 0.0f, changeMax = 0.0f;
    for (int block = 0; block < 80; ++block)
    {
        signal.fill (buffer);
        input.makeCopyOf (buffer);
        plugin.processBlock (buffer, midi);
        if (block < 60)
            continue;
        for (int i = 0; i < 512; ++i)
        {
            sideMax = std::max (sideMax, std::abs (buffer.getSample (0, i) - buffer.getSample (1, i)));
            changeMax = std::max (changeMax, std::abs (buffer.getSample (0, i) - input.getSample (0, i)));
        }
    }
    return { sideMax, changeMax };
}
} // namespace

TEST (Vst3Host, ProgramListSwitchesAndSurvivesRestoreThenResend)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    ASSERT_GE (plugin->getNumPrograms(), 25);
    EXPECT_EQ (plugin->getProgramName (0), "Default");
    EXPECT_EQ (plugin->getProgramName (14), "Telephone");
    plugin->prepareToPlay (48000.0, 512);
    Signal signal;
    // On Linux the plug-in learns which thread is the host's message thread
    // when its editor opens (the host hands it a run loop); until then its
    // parameter changes reach the host only through audio processing. A host
    // window is open here, as while a user picks programs.
    auto window = std::make_unique<OpenEditor> (*plugin);
    EXPECT_GT (listen (*plugin, signal).first, 1e-3f) << "Default is stereo";

    plugin->setCurrentProgram (14);
    pumpMessages (50);
    EXPECT_EQ (plugin->getCurrentProgram(), 14);
    EXPECT_LT (listen (*plugin, signal).first, 1e-4f) << "Telephone is mono";

    // The user widens it again, and the project is saved.
    auto* width = findParameter (*plugin, "Width");
    width->setValueNotifyingHost (width->getValueForText ("100"));
    pumpMessages (50);
    EXPECT_GT (listen (*plugin, signal).first, 1e-3f);
    juce::MemoryBlock state;
    plugin->getStateInformation (state);
    plugin->releaseResources();
    window.reset();

    auto restored = loadPlugin();
    ASSERT_NE (restored, nullptr);
    OpenEditor restoredWindow (*restored);
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    pumpMessages (50);
    EXPECT_EQ (restored->getCurrentProgram(), 14);
    restored->setCurrentProgram (14); // the host sends the saved program again
    pumpMessages (50);
    restored->prepareToPlay (48000.0, 512);
    EXPECT_GT (listen (*restored, signal).first, 1e-3f) << "the edit survives";

    // Switching for real still loads the whole program.
    restored->setCurrentProgram (1);
    pumpMessages (50);
    EXPECT_LT (listen (*restored, signal).second, 1e-4f) << "Clean";
    restored->releaseResources();
}

namespace
{
using HostView = std::map<juce::String, juce::String>;

// What the host shows for each parameter, by name. Its text: a switch the
// host set to 0.37 shows "Off" and is saved as off.
HostView hostView (juce::AudioPluginInstance& plugin)
{
    HostView view;
    for (auto* param : plugin.getParameters())
        view[param->getName (100)] = param->getCurrentValueAsText();
    return view;
}

// Plays a few blocks and lets the host's message loop run, so that whatever
// the plug-in reports back (output parameter changes, restart requests) has
// reached the host.
void playAndSettle (juce::AudioPluginInstance& plugin)
{
    Signal signal;
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int round = 0; round < 3; ++round)
    {
        for (int i = 0; i < 4; ++i)
        {
            signal.fill (buffer);
            plugin.processBlock (buffer, midi);
        }
        pumpMessages (60);
    }
}

// What a fresh instance shows after restoring the plug-in's saved state:
// what the plug-in really holds.
HostView savedView (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock state;
    plugin.getStateInformation (state);
    auto restored = loadPlugin();
    if (restored == nullptr)
        return {};
    restored->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    pumpMessages (60);
    return hostView (*restored);
}

void expectSameViews (const HostView& shown, const HostView& saved)
{
    ASSERT_EQ (shown.size(), saved.size());
    for (const auto& [name, text] : shown)
        EXPECT_EQ (text, saved.at (name)) << name << ": the host shows one value, the plug-in saves another";
}
} // namespace

// A program the host picks takes its place among the host's edits: what the
// host sets after it stays, the host learns every value the program changed,
// and what it shows is what the plug-in saves. The wrapper takes another
// path when the host's thread is the plug-in's message thread (an open
// editor on Linux), so both are tried.
TEST (Vst3Host, AProgramChangeTakesItsPlaceAmongTheHostsEdits)
{
    for (const bool editorOpen : { false, true })
    {
        SCOPED_TRACE (editorOpen ? "editor open" : "no editor");
        auto plugin = loadPlugin();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        std::unique_ptr<OpenEditor> window;
        if (editorOpen)
            window = std::make_unique<OpenEditor> (*plugin);

        auto* program = findParameter (*plugin, "Program");
        auto* amount = findParameter (*plugin, "Distort Amount");
        auto* width = findParameter (*plugin, "Width");
        ASSERT_TRUE (program != nullptr && amount != nullptr && width != nullptr);
        program->setValueNotifyingHost (program->getValueForText ("Telephone"));
        amount->setValueNotifyingHost (amount->getValueForText ("99"));
        playAndSettle (*plugin);

        EXPECT_EQ (plugin->getCurrentProgram(), 14);
        EXPECT_EQ (amount->getCurrentValueAsText(), "99.0") << "the host's later edit stays";
        EXPECT_EQ (width->getCurrentValueAsText(), "0") << "the host learns the program's values";
        const auto shown = hostView (*plugin);
        expectSameViews (shown, savedView (*plugin));
        plugin->releaseResources();
    }
}

// A host that randomises every parameter, its program among them (last, as
// the wrapper lists it), then saves and later restores, finds what it showed.
TEST (Vst3Host, EveryParameterRandomisedSavedAndRestoredComesBackAsShown)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    juce::Random random (23);
    const auto randomiseAll = [&] (bool includingProgram)
    {
        for (auto* param : plugin->getParameters())
            if (includingProgram || param->getName (100) != "Program")
                param->setValueNotifyingHost (random.nextFloat());
        playAndSettle (*plugin);
    };

    randomiseAll (true);
    const auto shown = hostView (*plugin);
    expectSameViews (shown, savedView (*plugin));
    juce::MemoryBlock state;
    plugin->getStateInformation (state);

    randomiseAll (false);
    plugin->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    playAndSettle (*plugin);
    expectSameViews (shown, hostView (*plugin));
    plugin->releaseResources();
}

// DISTORT's HQ delays the sound; the plug-in tells the host from its message
// thread, and the host's view follows when HQ goes on and off again.
TEST (Vst3Host, HqReportsItsLatencyToTheHost)
{
    auto plugin = loadPlugin();
    ASSERT_NE (plugin, nullptr);
    plugin->prepareToPlay (48000.0, 512);
    auto* hq = findParameter (*plugin, "Distort HQ");
    ASSERT_NE (hq, nullptr);
    EXPECT_TRUE (hq->isAutomatable()) << "hosts reach it as any other control";
    playAndSettle (*plugin);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    hq->setValueNotifyingHost (1.0f);
    playAndSettle (*plugin);
    EXPECT_EQ (plugin->getLatencySamples(), HalfbandOversampler::latencyFor (48000.0));
    hq->setValueNotifyingHost (0.0f);
    playAndSettle (*plugin);
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    plugin->releaseResources();
}
