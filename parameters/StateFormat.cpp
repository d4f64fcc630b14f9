/*
 * Reads and writes the state's own attributes and compares a state's contents with what this
 * version knows. The inspect function only collects unknown names, changing neither the state nor
 * the parameters, and readingNotice turns that result into text.
 */
#include "parameters/StateFormat.h"

namespace StateFormat
{
int versionOf (const juce::XmlElement& state)
{
    return state.getIntAttribute (versionAttribute, 1);
}

void stamp (juce::XmlElement& state)
{
    state.setAttribute (versionAttribute, currentVersion);
}

void writeEditorSize (juce::XmlElement& state, juce::Point<int> size)
{
    // A size without two positive sides writes nothing, so an attribute already in the state
    // stays.
    if (size.x > 0 && size.y > 0)
        state.setAttribute (editorSizeAttribute, juce::String (size.x) + "x" + juce::String (size.y));
}

juce::Point<int> readEditorSize (const juce::XmlElement& state)
{
    const auto size = state.getStringAttribute (editorSizeAttribute);
    // "1260x750" gives 1260 and 750. Text without an "x" gives an empty second part, so the height
    // is 0 and the size is rejected.
    const int width = size.upToFirstOccurrenceOf ("x", false, false).getIntValue();
    const int height = size.fromFirstOccurrenceOf ("x", false, false).getIntValue();
    if (width <= 0 || height <= 0)
        return {};
    return { width, height };
}

Reading inspect (const juce::XmlElement& state, const juce::AudioProcessorValueTreeState& parameters)
{
    Reading reading;
    reading.version = versionOf (state);
    for (auto* child : state.getChildIterator())
    {
        if (child->hasTagName (parameterTag))
        {
            const auto id = child->getStringAttribute (idAttribute);
            if (parameters.getParameter (id) == nullptr)
                reading.unknownParameters.addIfNotAlreadyThere (id);
        }
        else if (! child->hasTagName (setupsTag))
            reading.unknownParts.addIfNotAlreadyThere (child->getTagName());
    }
    // A new root attribute must join this list, or states that carry it are reported as holding
    // something unknown.
    for (int i = 0; i < state.getNumAttributes(); ++i)
    {
        const auto name = state.getAttributeName (i);
        if (name != versionAttribute && name != programAttribute && name != nameAttribute &&
            name != editorSizeAttribute)
            reading.unknownParts.addIfNotAlreadyThere (name);
    }
    return reading;
}

juce::String readingNotice (const Reading& reading)
{
    if (reading.isComplete())
        return {};
    juce::StringArray unknown (reading.unknownParameters);
    unknown.addArray (reading.unknownParts);
    // With eight unknown names, six are listed and followed by dots, while the count in the
    // message still says 8.
    const auto listed =
        unknown.size() > 6 ? unknown.joinIntoString (", ", 0, 6) + ", ..." : unknown.joinIntoString (", ");
    const auto saved = reading.isFromNewerVersion()
                           ? juce::String ("This project was saved by a newer version of Tolvane Grish: ")
                           : juce::String ("This project holds settings this version does not know: ");
    return saved + juce::String (unknown.size()) + (unknown.size() == 1 ? " setting" : " settings") +
           " could not be loaded (" + listed + "). Everything else is as saved.";
}
} // namespace StateFormat
