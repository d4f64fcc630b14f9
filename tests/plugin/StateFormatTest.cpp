// Every state a past build wrote loads to the same settings and the same
// sound; a state of a later version loads what this one knows and says what
// it could not. The fixtures (tests/plugin/states/) are written in each past
// build's form: the parameters only; with the program and preset name; with
// the waiting A/B setup; with DISTORT's HQ.
#include "tests/plugin/ProcessorFixture.h"

#include "parameters/StateFormat.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace
{
juce::MemoryBlock stateFromFixture (const char* name)
{
    const auto xml = juce::parseXML (juce::File (GRISH_STATE_FIXTURES).getChildFile (name));
    juce::MemoryBlock block;
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, block);
    return block;
}

// The fixtures' settings, away from the defaults.
const std::map<juce::String, float> edited{
    { "inGain", -3.0f },     { "outGain", 2.5f },      { "width", 120.0f },   { "eqLow", 80.0f },
    { "eqHigh", 9000.0f },   { "noiseType", 2.0f },    { "noiseAmt", 31.5f }, { "disType", 3.0f },
    { "disAmt", 62.0f },     { "digOn", 0.0f },        { "wobAmt", 44.0f },   { "wowRate", 1.25f },
    { "spaceDecay", 65.0f }, { "magDropouts", 35.0f },
};

float plainValueOf (TolvanGrishProcessor& processor, const juce::String& id)
{
    auto* parameter = processor.apvts.getParameter (id);
    return parameter->convertFrom0to1 (parameter->getValue());
}

std::vector<float> play (TolvanGrishProcessor& processor)
{
    processor.prepareToPlay (48000.0, 256);
    auto buffer = ProcessorFixture::sineBuffer (2, 256, 0.013);
    std::vector<float> out;
    juce::MidiBuffer midi;
    for (int b = 0; b < 40; ++b)
    {
        auto block = buffer;
        processor.processBlock (block, midi);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
        out.insert (out.end(), block.getReadPointer (1), block.getReadPointer (1) + 256);
    }
    return out;
}

struct PastState
{
    const char* file;
    bool highQuality;
    const char* presetName;
    bool setups;
};
} // namespace

TEST (StateFormat, EveryPastStateLoadsItsSettingsAndSound)
{
    // The same settings, set one by one: the sound each state must give.
    TolvanGrishProcessor direct;
    // A state saved before instances varied has no variation: it loads
    // with 0, the fixed seeds every instance had then.
    direct.apvts.getParameter (ParamIDs::variation)->setValueNotifyingHost (0.0f);
    for (const auto& [id, value] : edited)
    {
        auto* parameter = direct.apvts.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
    }
    const auto withoutHq = play (direct);
    direct.apvts.getParameter (ParamIDs::disHq)->setValueNotifyingHost (1.0f);
    const auto withHq = play (direct);

    for (const auto& past : { PastState{ "first-builds.xml", false, "Default", false },
                              PastState{ "with-presets.xml", false, "Telephone", false },
                              PastState{ "with-setups.xml", false, "Telephone", true },
                              PastState{ "with-hq.xml", true, "Telephone", true } })
    {
        SCOPED_TRACE (past.file);
        TolvanGrishProcessor restored;
        const auto state = stateFromFixture (past.file);
        ASSERT_GT (state.getSize(), 0u);
        restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
        for (const auto& [id, value] : edited)
            EXPECT_FLOAT_EQ (plainValueOf (restored, id), value) << id;
        EXPECT_EQ (plainValueOf (restored, ParamIDs::disHq), past.highQuality ? 1.0f : 0.0f);
        EXPECT_EQ (restored.getPresets().getCurrentName(), past.presetName);
        EXPECT_EQ (restored.getPresets().getActiveSetup(), past.setups ? SetupPairIO::setupB : SetupPairIO::setupA);
        EXPECT_TRUE (restored.restoreNotice().isEmpty()) << restored.restoreNotice();
        EXPECT_EQ (play (restored), past.highQuality ? withHq : withoutHq) << "the sound";
    }
}

TEST (StateFormat, AStateOfALaterVersionLoadsWhatItKnowsAndSaysWhatNot)
{
    TolvanGrishProcessor restored;
    const auto state = stateFromFixture ("later-version.xml");
    restored.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    for (const auto& [id, value] : edited)
        EXPECT_FLOAT_EQ (plainValueOf (restored, id), value) << id;
    const auto notice = restored.restoreNotice();
    EXPECT_TRUE (notice.contains ("newer version")) << notice;
    for (const auto* unknown : { "tapeAge", "MACROS", "tapeColour" })
        EXPECT_TRUE (notice.contains (unknown)) << notice;

    // Saved again here, it keeps what it could not load, so that the later
    // version finds its settings when the project goes back to it.
    juce::MemoryBlock resaved;
    restored.getStateInformation (resaved);
    const auto xml = TolvanGrishProcessor::readStateXml (resaved.getData(), static_cast<int> (resaved.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (StateFormat::versionOf (*xml), StateFormat::currentVersion);
    EXPECT_NE (xml->getChildByAttribute (StateFormat::idAttribute, "tapeAge"), nullptr);
    EXPECT_NE (xml->getChildByName ("MACROS"), nullptr);

    // A state of this version's own says so and loads whole.
    TolvanGrishProcessor fresh;
    juce::MemoryBlock saved;
    fresh.getStateInformation (saved);
    TolvanGrishProcessor again;
    again.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    EXPECT_TRUE (again.restoreNotice().isEmpty()) << again.restoreNotice();
}
