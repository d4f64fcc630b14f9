/*
 * Turns typed text into a parameter's plain value and writes range ends for its error messages.
 * The parameter's own class decides how the text is read: choices by name, switches by word, and
 * the rest as a number checked against the range.
 */
#include "parameters/ParameterText.h"

#include "engine/ExactlyEqual.h"

#include <cmath>

bool parsePlainNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE"))
        return false;
    value = trimmed.getDoubleValue();
    // The value has already been overwritten here, so a caller may use it only when the result is
    // true.
    return std::isfinite (value);
}

juce::String formatPlainValue (float value)
{
    return juce::String (value, exactlyEqual (value, std::floor (value)) ? 0 : 2);
}

std::optional<float> parseParameterValue (const juce::RangedAudioParameter& parameter, const juce::String& text,
                                          juce::String& error)
{
    const auto id = parameter.getParameterID();
    if (auto* choice = dynamic_cast<const juce::AudioParameterChoice*> (&parameter))
    {
        // The index is the plain value: "vhs" gives 4 for Noise Type.
        for (int k = 0; k < choice->choices.size(); ++k)
            if (choice->choices[k].equalsIgnoreCase (text.trim()))
                return static_cast<float> (k);
        error = id + " takes one of: " + choice->choices.joinIntoString (", ");
        return std::nullopt;
    }
    if (dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr)
    {
        const auto word = text.trim().toLowerCase();
        if (word == "on" || word == "true" || word == "1")
            return 1.0f;
        if (word == "off" || word == "false" || word == "0")
            return 0.0f;
        error = id + " takes on or off";
        return std::nullopt;
    }

    double number = 0.0;
    const auto& range = parameter.getNormalisableRange();
    if (! parsePlainNumber (text, number))
    {
        error = id + " wants a number, got \"" + text + "\"";
        return std::nullopt;
    }
    // Both ends are allowed, and a number outside is refused rather than clamped.
    if (number < range.start || number > range.end)
    {
        error = id + " must be between " + formatPlainValue (range.start) + " and " + formatPlainValue (range.end) +
                " " + parameter.getLabel();
        // Removes the space left behind by an empty label, as Tone has.
        error = error.trimEnd();
        return std::nullopt;
    }
    // Not snapped to the step: 20.4 for Low Cut stays 20.4.
    return static_cast<float> (number);
}
