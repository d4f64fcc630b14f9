#include "engine/HalfbandOversampler.h"
#include "tests/host/HostHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// Loads the built LV2 bundle through the framework's LV2 hosting and checks
// that every kind of parameter, the choices above all, reaches the plug-in as
// the host meant it: the LV2 must sound exactly like the VST3 with the same
// settings. (JUCE 7's wrapper writes choice scale points on the wrong scale;
// the build rewrites them, see cmake/lv2/plain-scale-points.awk.)

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 512;

// Settings are given as the texts a user picks or types.
using Settings = std::vector<std::pair<std::string, std::string>>;

void apply (juce::AudioPluginInstance& plugin, const Settings& settings)
{
    for (const auto& [name, text] : settings)
    {
        auto* param = findParameter (plugin, name);
        ASSERT_NE (param, nullptr) << name;
        param->setValue (param->getValueForText (text));
    }
}

// One second of a stereo chord with clicks, through the plug-in in blocks.
// The settings reach both formats at the start of the first block.
std::vector<float> render (juce::AudioPluginInstance& plugin, const Settings& settings)
{
    plugin.prepareToPlay (rate, block);
    // Both formats with the variation every instance had before instances
    // varied (each new one draws its own).
    findParameter (plugin, "Variation")->setValue (0.0f);
    apply (plugin, settings);
    std::vector<float> out;
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, block);
    Signal signal{ 0.0, rate };
    for (int b = 0; b < static_cast<int> (rate) / block; ++b)
    {
        signal.fill (buffer);
        plugin.processBlock (buffer, midi);
        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + block);
    }
    plugin.releaseResources();
    return out;
}

// The items of a choice as the plug-in names them (a hosted VST3 parameter
// does not list them itself).
std::vector<std::string> itemTexts (juce::AudioProcessorParameter& param)
{
    std::vector<std::string> texts;
    const int last = param.getNumSteps() - 1;
    for (int i = 0; i <= last; ++i)
        texts.push_back (param.getText (static_cast<float> (i) / static_cast<float> (last), 100).toStdString());
    return texts;
}

// Root mean square of the difference, relative to the first signal's.
double relativeDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    double diff = 0.0, level = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        diff += (a[i] - b[i]) * (a[i] - b[i]);
        level += a[i] * a[i];
    }
    return std::sqrt (diff / std::max (level, 1e-30));
}
} // namespace

TEST (Lv2Host, DescribesThePluginWithTheParametersOfTheVst3)
{
    auto lv2 = loadLv2Plugin();
    ASSERT_NE (lv2, nullptr) << "no LV2 plug-in " << GRISH_LV2_URI << " in " << lv2BundleUnderTest().getFullPathName();
    const auto d = lv2->getPluginDescription();
    EXPECT_EQ (d.name, "Tolvane Grish");
    EXPECT_EQ (d.numInputChannels, 2);
    EXPECT_EQ (d.numOutputChannels, 2);

    // Every parameter of ours is there under the same name, the choices and
    // switches with the same number of steps and the same item texts.
    auto vst3 = loadPlugin();
    ASSERT_NE (vst3, nullptr);
    for (auto* param : vst3->getParameters())
    {
        const auto name = param->getName (100);
        const bool wrapperOwn = vst3->getParameters().indexOf (param) >= vst3->getParameters().size() - 2;
        if (wrapperOwn && (name == "Bypass" || name == "Program"))
            continue; // the VST3 wrapper's own
        auto* hosted = findParameter (*lv2, name);
        ASSERT_NE (hosted, nullptr) << name;
        EXPECT_EQ (hosted->isDiscrete(), param->isDiscrete()) << name;
        if (param->isDiscrete())
        {
            EXPECT_EQ (hosted->getNumSteps(), param->getNumSteps()) << name;
            EXPECT_EQ (hosted->getCurrentValueAsText(), param->getCurrentValueAsText()) << name << " default";
        }
    }
    for (const char* choice : { "Noise Type", "Distort Type" })
        EXPECT_EQ (itemTexts (*findParameter (*lv2, choice)), itemTexts (*findParameter (*vst3, choice))) << choice;
}

// Each item of both choices, picked by its text as a host's menu does, reads
// back as that item and sounds like the VST3 with the same item. Other kinds
// of parameter ride along in the last rows.
TEST (Lv2Host, EverySettingSoundsAsInTheVst3)
{
    auto lv2 = loadLv2Plugin (rate, block);
    auto vst3 = loadPlugin (rate, block);
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);

    std::vector<Settings> rows;
    // Each module at full amount, so its item is what the output is made of.
    for (const auto& [choice, amount] :
         { std::pair ("Noise Type", "Noise Amount"), std::pair ("Distort Type", "Distort Amount") })
        for (const auto& item : itemTexts (*findParameter (*vst3, choice)))
            rows.push_back ({ { choice, item }, { amount, "100" } });
    const auto items = rows;
    ASSERT_EQ (items.size(), 10u) << "six noise types and four distortion types";
    rows.push_back (
        { { "Noise Type", "VHS" }, { "Distort Type", "Fold" }, { "Noise Amount", "80" }, { "Distort Amount", "70" } });
    rows.push_back ({ { "Noise On", "Off" },
                      { "Wobble On", "Off" },
                      { "High Cut", "6000" },
                      { "Input", "6" },
                      { "Space Decay", "90" } });

    std::vector<std::vector<float>> vst3Outputs;
    for (const auto& settings : rows)
    {
        std::string what;
        for (const auto& [name, text] : settings)
            what += name + "=" + text + " ";

        const auto fromVst3 = render (*vst3, settings);
        const auto fromLv2 = render (*lv2, settings);
        for (const auto& [name, text] : settings)
            if (findParameter (*vst3, name)->isDiscrete())
                EXPECT_EQ (findParameter (*lv2, name)->getCurrentValueAsText(), juce::String (text)) << what;
        // The same code on the same input: identical but for rounding.
        EXPECT_LT (relativeDifference (fromVst3, fromLv2), 1e-6) << what;
        vst3Outputs.push_back (fromVst3);

        // Back to the defaults, so each row changes only what it names.
        for (auto* plugin : { lv2.get(), vst3.get() })
            for (auto* param : plugin->getParameters())
                param->setValue (param->getDefaultValue());
    }

    // The comparison can tell items apart: neighbouring items sound different.
    for (size_t i = 1; i < items.size(); ++i)
        if (items[i][0].first == items[i - 1][0].first)
            EXPECT_GT (relativeDifference (vst3Outputs[i - 1], vst3Outputs[i]), 0.05)
                << items[i - 1][0].second << " vs " << items[i][0].second;
}

// The host's enable port drives our crossfaded bypass, and, left enabled,
// leaves our own bypass where it is set (it used to force it off every block).
TEST (Lv2Host, TheEnablePortDrivesTheCrossfadedBypassAndLeavesOursAlone)
{
    auto lv2 = loadLv2Plugin (rate, block);
    ASSERT_NE (lv2, nullptr);
    auto* hostBypass = lv2->getBypassParameter();
    ASSERT_NE (hostBypass, nullptr) << "the host sees the enable port";
    juce::AudioProcessorParameter* ours = nullptr;
    for (auto* param : lv2->getParameters())
        if (param != hostBypass && param->getName (100) == "Bypass")
            ours = param;
    ASSERT_NE (ours, nullptr);
    lv2->prepareToPlay (rate, block);

    SCOPED_TRACE ("our own bypass, the enable port left enabled");
    expectCrossfadeToTheInput (switchBypassWhilePlaying (*lv2, *ours, true, block));
    switchBypassWhilePlaying (*lv2, *ours, false, block);

    SCOPED_TRACE ("the host's bypass");
    expectCrossfadeToTheInput (switchBypassWhilePlaying (*lv2, *hostBypass, true, block));
}

// The bundle's presets are the factory programs (a host lists them in an
// order of its own), and applying one is heard: "Telephone" is mono.
TEST (Lv2Host, PresetsAreTheFactoryPrograms)
{
    auto lv2 = loadLv2Plugin();
    auto vst3 = loadPlugin();
    ASSERT_NE (lv2, nullptr);
    ASSERT_NE (vst3, nullptr);
    ASSERT_EQ (lv2->getNumPrograms(), vst3->getNumPrograms());
    juce::StringArray lv2Names, vst3Names;
    int telephone = -1;
    for (int i = 0; i < lv2->getNumPrograms(); ++i)
    {
        lv2Names.add (lv2->getProgramName (i));
        vst3Names.add (vst3->getProgramName (i));
        if (lv2->getProgramName (i) == "Telephone")
            telephone = i;
    }
    lv2Names.sort (false);
    vst3Names.sort (false);
    EXPECT_EQ (lv2Names, vst3Names);
    ASSERT_GE (telephone, 0);

    lv2->prepareToPlay (rate, block);
    lv2->setCurrentProgram (telephone);
    pumpMessages (50);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> buffer (2, block);
    Signal signal{ 0.0, rate };
    float side = 0.0f;
    for (int b = 0; b < 80; ++b)
    {
        signal.fill (buffer);
        lv2->processBlock (buffer, midi);
        for (int i = 0; b >= 60 && i < block; ++i)
            side = std::max (side, std::abs (buffer.getSample (0, i) - buffer.getSample (1, i)));
    }
    EXPECT_LT (side, 1e-4f);
    lv2->releaseResources();
}

// DISTORT's HQ delays the sound; the host reads the delay from the latency
// port, which the plug-in writes from its audio thread, and gets it back to
// 0 when HQ is off.
TEST (Lv2Host, TheLatencyPortFollowsHq)
{
    auto lv2 = loadLv2Plugin (rate, block);
    ASSERT_NE (lv2, nullptr);
    lv2->prepareToPlay (rate, block);
    juce::AudioProcessorParameter* hq = nullptr;
    for (auto* param : lv2->getParameters())
        if (param->getName (100) == "Distort HQ")
            hq = param;
    ASSERT_NE (hq, nullptr);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    auto settle = [&]
    {
        for (int round = 0; round < 4; ++round)
        {
            buffer.clear();
            lv2->processBlock (buffer, midi);
            juce::Thread::sleep (40); // the plug-in's message thread reports it
        }
        buffer.clear();
        lv2->processBlock (buffer, midi);
    };
    settle();
    EXPECT_EQ (lv2->getLatencySamples(), 0);
    hq->setValueNotifyingHost (1.0f);
    settle();
    EXPECT_EQ (lv2->getLatencySamples(), HalfbandOversampler::latencyFor (rate));
    hq->setValueNotifyingHost (0.0f);
    settle();
    EXPECT_EQ (lv2->getLatencySamples(), 0);
}
