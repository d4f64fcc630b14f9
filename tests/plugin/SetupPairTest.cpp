#include "presets/SetupPair.h"
#include "tests/plugin/ProcessorFixture.h"

#include <gtest/gtest.h>

// A/B: two complete setups per instance, switched like presets, saved with
// the project.

namespace
{
using SetupPairIO::setupA;
using SetupPairIO::setupB;

constexpr int telephone = 14, clean = 1;

float plain (TolvanGrishProcessor& processor, const juce::String& id)
{
    return processor.apvts.getRawParameterValue (id)->load();
}

juce::MemoryBlock saveState (juce::AudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// Every gesture and value change a host would record, per parameter.
struct HostRecord : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events[index] += 'v'; }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events[index] += '['; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events[index] += ']'; }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    std::map<int, std::string> events;
};
} // namespace

// Each setup comes back as it was left: its values, its preset's name and
// program, its edited mark; the host sees every change as a gesture.
TEST (SetupPair, EachSetupComesBackWithItsPresetAndEditedMark)
{
    ProcessorFixture f;
    auto& presets = f.processor.getPresets();
    EXPECT_EQ (presets.getActiveSetup(), setupA);
    presets.loadFactory (telephone);
    f.set (ParamIDs::disAmt, 77.0f);

    HostRecord record;
    f.processor.addListener (&record);
    presets.switchSetup (setupB);
    f.processor.removeListener (&record);
    EXPECT_EQ (presets.getActiveSetup(), setupB);
    EXPECT_EQ (plain (f.processor, ParamIDs::disAmt), 25.0f) << "B starts at the defaults";
    EXPECT_EQ (presets.getCurrentName(), "Default");
    EXPECT_FALSE (presets.isModified());
    ASSERT_FALSE (record.events.empty());
    for (const auto& [index, events] : record.events)
        EXPECT_EQ (events, "[v]") << f.processor.getParameters()[index]->getName (100);

    presets.loadFactory (clean);
    presets.switchSetup (setupB); // already active: nothing happens
    EXPECT_EQ (presets.getCurrentName(), "Clean");

    presets.switchSetup (setupA);
    EXPECT_EQ (plain (f.processor, ParamIDs::disAmt), 77.0f);
    EXPECT_EQ (plain (f.processor, ParamIDs::width), 0.0f) << "Telephone's";
    EXPECT_EQ (presets.getCurrentName(), "Telephone");
    EXPECT_EQ (f.processor.getCurrentProgram(), telephone);
    EXPECT_TRUE (presets.isModified());

    presets.switchSetup (setupB);
    EXPECT_EQ (presets.getCurrentName(), "Clean");
    EXPECT_EQ (f.processor.getCurrentProgram(), clean);
    EXPECT_FALSE (presets.isModified());
}

TEST (SetupPair, CopyMakesTheWaitingSetupTheActiveOne)
{
    ProcessorFixture f;
    auto& presets = f.processor.getPresets();
    presets.loadFactory (telephone);
    f.set (ParamIDs::spaceAmt, 61.0f);
    presets.copyActiveSetup();
    f.set (ParamIDs::spaceAmt, 10.0f);
    presets.switchSetup (setupB);
    EXPECT_EQ (plain (f.processor, ParamIDs::spaceAmt), 61.0f);
    EXPECT_EQ (plain (f.processor, ParamIDs::width), 0.0f);
    EXPECT_EQ (presets.getCurrentName(), "Telephone");
    EXPECT_TRUE (presets.isModified());
    presets.switchSetup (setupA);
    EXPECT_EQ (plain (f.processor, ParamIDs::spaceAmt), 10.0f) << "A kept its later edit";
}

// A project reopens with both setups and the same one active; a project
// saved before there were two opens with B the same as A. Preset files hold
// the active setup only.
TEST (SetupPair, BothSetupsLiveInTheStateButNotInPresetFiles)
{
    ProcessorFixture f;
    auto& presets = f.processor.getPresets();
    presets.loadFactory (telephone);
    presets.switchSetup (setupB);
    presets.loadFactory (clean);
    f.set (ParamIDs::mix, 42.0f);
    const auto state = saveState (f.processor);

    ProcessorFixture reopened;
    reopened.processor.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    auto& reopenedPresets = reopened.processor.getPresets();
    EXPECT_EQ (reopenedPresets.getActiveSetup(), setupB);
    EXPECT_EQ (plain (reopened.processor, ParamIDs::mix), 42.0f);
    EXPECT_EQ (reopenedPresets.getCurrentName(), "Clean");
    EXPECT_TRUE (reopenedPresets.isModified());
    EXPECT_EQ (saveState (reopened.processor), state) << "saved again unchanged";
    reopenedPresets.switchSetup (setupA);
    EXPECT_EQ (plain (reopened.processor, ParamIDs::width), 0.0f);
    EXPECT_EQ (plain (reopened.processor, ParamIDs::mix), 100.0f);
    EXPECT_EQ (reopenedPresets.getCurrentName(), "Telephone");
    EXPECT_FALSE (reopenedPresets.isModified());

    // The same project as an earlier version saved it: no waiting setup.
    auto xml = TolvanGrishProcessor::readStateXml (state.getData(), static_cast<int> (state.getSize()));
    ASSERT_NE (xml, nullptr);
    xml->deleteAllChildElementsWithTagName (SetupPairIO::elementName);
    juce::MemoryBlock oldState;
    juce::AudioProcessor::copyXmlToBinary (*xml, oldState);
    ProcessorFixture old;
    old.processor.setStateInformation (oldState.getData(), static_cast<int> (oldState.getSize()));
    EXPECT_EQ (old.processor.getPresets().getActiveSetup(), setupA);
    old.processor.getPresets().switchSetup (setupB);
    EXPECT_EQ (plain (old.processor, ParamIDs::mix), 42.0f) << "B is a copy of A";
    EXPECT_EQ (old.processor.getPresets().getCurrentName(), "Clean");

    // A preset file saved now holds the active setup's parameters and nothing else.
    juce::TemporaryFile folder;
    reopenedPresets.setUserFolder (folder.getFile());
    ASSERT_TRUE (reopenedPresets.saveUser ("Both"));
    const auto saved = reopenedPresets.getUserFolder().list().front().file.loadFileAsString();
    EXPECT_TRUE (saved.contains ("<PARAM id=\"eqLow\" value=\"400")) << "A, the active setup";
    EXPECT_FALSE (saved.contains (SetupPairIO::elementName));
}
