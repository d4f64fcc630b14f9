/*
 * Stores the setup that is not in use as a child element of the saved state, and brings it back.
 * write() and read() mirror each other: the values are kept normalised in memory and in plain
 * units in the XML, so one converts on the way out and PresetValuesIO::fromXml on the way in.
 */
#include "presets/SetupPair.h"

namespace SetupPairIO
{
juce::String letter (int setup)
{
    return setup == setupB ? "B" : "A";
}

void write (juce::XmlElement& stateXml, const juce::AudioProcessorValueTreeState& state, int active,
            const Setup& waiting)
{
    auto* setups = stateXml.createNewChildElement (elementName);
    setups->setAttribute (StateFormat::activeSetupAttribute, letter (active));
    auto* parameters = setups->createNewChildElement (StateFormat::rootTag);
    parameters->setAttribute (StateFormat::programAttribute, waiting.program);
    parameters->setAttribute (StateFormat::nameAttribute, waiting.presetName);
    // An ID the parameter state does not know is skipped, since there is no range to convert its
    // value with.
    for (const auto& [id, value] : waiting.values)
        if (auto* parameter = state.getParameter (id))
        {
            auto* param = parameters->createNewChildElement (StateFormat::parameterTag);
            param->setAttribute (StateFormat::idAttribute, id);
            param->setAttribute (StateFormat::valueAttribute, parameter->convertFrom0to1 (value));
        }
}

juce::Result read (const juce::XmlElement& stateXml, const juce::AudioProcessorValueTreeState& state, int& active,
                   Setup& waiting)
{
    const auto* setups = stateXml.getChildByName (elementName);
    if (setups == nullptr)
        return juce::Result::fail ("the state holds one setup");
    const auto letterRead = setups->getStringAttribute (StateFormat::activeSetupAttribute);
    // A missing attribute reads as an empty string and is refused here too, rather than taken as
    // A.
    if (letterRead != "A" && letterRead != "B")
        return juce::Result::fail ("no active setup named");
    const auto* parameters = setups->getChildByName (StateFormat::rootTag);
    if (parameters == nullptr)
        return juce::Result::fail ("no waiting setup");

    // Filled apart from the caller's setup, so that a failure in fromXml leaves both outputs
    // untouched.
    Setup read;
    if (auto result = PresetValuesIO::fromXml (state, *parameters, read.values); ! result)
        return result;
    read.program = parameters->getIntAttribute (StateFormat::programAttribute, 0);
    read.presetName = parameters->getStringAttribute (StateFormat::nameAttribute).trim();
    active = letterRead == "B" ? setupB : setupA;
    waiting = std::move (read);
    return juce::Result::ok();
}
} // namespace SetupPairIO
