/*
 * Stores the waiting one of the two setups inside a saved state and reads it back, together with
 * the letter of the active one. The values go out in plain units and return through
 * PresetValuesIO::fromXml(), which checks and normalises them again.
 */
#include "presets/SetupPair.h"

namespace
{
constexpr const char* activeAttribute = "active";
constexpr const char* programAttribute = "presetProgram";
constexpr const char* nameAttribute = "presetName";
} // namespace

namespace SetupPairIO
{
juce::String letter (int setup)
{
    return setup == setupB ? "B" : "A";
}

void write (juce::XmlElement& stateXml, const juce::AudioProcessorValueTreeState& state, int active,
            const Setup& waiting)
{
    // This appends without looking for an earlier element, while read() takes the first one found,
    // so call it once per state XML.
    auto* setups = stateXml.createNewChildElement (elementName);
    setups->setAttribute (activeAttribute, letter (active));
    // The tag must be "PARAMETERS", because fromXml() refuses any other root.
    auto* parameters = setups->createNewChildElement ("PARAMETERS");
    parameters->setAttribute (programAttribute, waiting.program);
    parameters->setAttribute (nameAttribute, waiting.presetName);
    for (const auto& [id, value] : waiting.values)
        if (auto* parameter = state.getParameter (id))
        {
            auto* param = parameters->createNewChildElement ("PARAM");
            param->setAttribute ("id", id);
            // A stored 0.35 in a range of 0 to 10 is written as 3.5.
            param->setAttribute ("value", parameter->convertFrom0to1 (value));
        }
}

juce::Result read (const juce::XmlElement& stateXml, const juce::AudioProcessorValueTreeState& state, int& active,
                   Setup& waiting)
{
    const auto* setups = stateXml.getChildByName (elementName);
    if (setups == nullptr)
        return juce::Result::fail ("the state holds one setup");
    const auto letterRead = setups->getStringAttribute (activeAttribute);
    if (letterRead != "A" && letterRead != "B")
        return juce::Result::fail ("no active setup named");
    const auto* parameters = setups->getChildByName ("PARAMETERS");
    if (parameters == nullptr)
        return juce::Result::fail ("no waiting setup");

    // Filled aside, so that `active` and `waiting` change together or not at all.
    Setup read;
    if (auto result = PresetValuesIO::fromXml (state, *parameters, read.values); ! result)
        return result;
    // Without these attributes the setup gets program 0 and an empty name.
    read.program = parameters->getIntAttribute (programAttribute, 0);
    read.presetName = parameters->getStringAttribute (nameAttribute).trim();
    active = letterRead == "B" ? setupB : setupA;
    waiting = std::move (read);
    return juce::Result::ok();
}
} // namespace SetupPairIO
