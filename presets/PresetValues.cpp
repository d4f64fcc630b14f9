/*
 * Brings factory tables, saved XML and live parameters into one form, a map from parameter ID to
 * normalised value, which can then be applied or compared. Both readers start from the defaults
 * and fill a local map, handing it over only when everything has been accepted, so the caller's
 * values survive a failure. Settings that belong to the instance and not to the sound are kept out
 * while a map is built, which is why applying or comparing one leaves them alone.
 */
#include "presets/PresetValues.h"
#include "parameters/StateFormat.h"

#include "engine/ExactlyEqual.h"
#include "parameters/ParameterGesture.h"
#include "parameters/ParameterIDs.h"
#include "parameters/ParameterTable.h"
#include "parameters/ParameterText.h"
#include "presets/FactoryPresets.h"

#include <cmath>

namespace
{
template <typename Visit>
void forEachPresetParameter (const juce::AudioProcessorValueTreeState& state, Visit&& visit)
{
    for (auto* parameter : state.processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            if (! isInstanceSetting (ranged->getParameterID()))
                visit (*ranged);
}

// The normalised value a parameter reports after being set to `plain`
// (snapped to its step, as the parameter itself snaps it).
float storedForm (const juce::RangedAudioParameter& parameter, float plain)
{
    // On a linear range of 0 to 10 with a step of 0.5, a plain 3.3 snaps to 3.5 and is stored as
    // 0.35.
    return parameter.convertTo0to1 (parameter.convertFrom0to1 (parameter.convertTo0to1 (plain)));
}

// A value as a saved state holds it: choices by index, switches as 0 or 1,
// everything else in plain units within the range.
bool fitsParameter (const juce::RangedAudioParameter& parameter, double plain)
{
    // Has to come before the range test: NaN compares false with both bounds and would pass it.
    if (! std::isfinite (plain))
        return false;
    const auto& range = parameter.getNormalisableRange();
    if (plain < range.start || plain > range.end)
        return false;
    const bool discrete = dynamic_cast<const juce::AudioParameterChoice*> (&parameter) != nullptr ||
                          dynamic_cast<const juce::AudioParameterBool*> (&parameter) != nullptr;
    // A choice index of 2 fits, while 2.5 is refused instead of being rounded to a neighbouring
    // item.
    return ! discrete || exactlyEqual (plain, std::floor (plain));
}
} // namespace

namespace PresetValuesIO
{
PresetValues defaults (const juce::AudioProcessorValueTreeState& state)
{
    PresetValues values;
    forEachPresetParameter (state, [&] (const juce::RangedAudioParameter& parameter)
                            { values[parameter.getParameterID()] = parameter.getDefaultValue(); });
    return values;
}

PresetValues current (const juce::AudioProcessorValueTreeState& state)
{
    PresetValues values;
    forEachPresetParameter (state, [&] (const juce::RangedAudioParameter& parameter)
                            { values[parameter.getParameterID()] = parameter.getValue(); });
    return values;
}

juce::Result fromFactory (const juce::AudioProcessorValueTreeState& state, int index, PresetValues& values)
{
    const auto& table = factoryPresets();
    if (index < 0 || index >= static_cast<int> (table.size()))
        return juce::Result::fail ("no factory preset " + juce::String (index));

    // Starting from the defaults resets whatever the preset does not list, so nothing of the
    // previous sound remains.
    auto result = defaults (state);
    for (const auto& [id, text] : table[static_cast<size_t> (index)].settings)
    {
        auto* parameter = state.getParameter (id);
        // An unknown ID is an error here, unlike in fromXml, because the factory table belongs to
        // this same program.
        if (parameter == nullptr || isInstanceSetting (parameter->getParameterID()))
            return juce::Result::fail (juce::String ("unknown parameter ") + id);
        juce::String error;
        const auto plain = parseParameterValue (*parameter, text, error);
        if (! plain)
            return juce::Result::fail (error);
        // Stored as the parameter will report it, so that matches finds no difference right after
        // loading.
        result[parameter->getParameterID()] = storedForm (*parameter, *plain);
    }
    values = std::move (result);
    return juce::Result::ok();
}

juce::Result fromXml (const juce::AudioProcessorValueTreeState& state, const juce::XmlElement& xml,
                      PresetValues& values)
{
    if (! xml.hasTagName (StateFormat::rootTag))
        return juce::Result::fail ("not a Tolvane Grish preset (its settings are called \"" + xml.getTagName() + "\")");

    auto result = defaults (state);
    // Counts the IDs recognised, so a file with the right root tag but none of them is refused
    // instead of loading as plain defaults.
    int known = 0;
    for (auto* param : xml.getChildWithTagNameIterator (StateFormat::parameterTag))
    {
        const auto id = param->getStringAttribute (StateFormat::idAttribute);
        auto* parameter = state.getParameter (id);
        // Another version may know parameters this one does not; they are
        // left out. The bypass and HQ are never part of a preset.
        if (parameter == nullptr)
            continue;
        ++known;
        if (isInstanceSetting (id))
            continue;
        double plain = 0.0;
        // A missing, unreadable or out-of-range value rejects the whole file, since quietly using
        // the default would change the sound without a word.
        if (! param->hasAttribute (StateFormat::valueAttribute) ||
            ! parsePlainNumber (param->getStringAttribute (StateFormat::valueAttribute), plain) ||
            ! fitsParameter (*parameter, plain))
            return juce::Result::fail ("the value of " + id + " (\"" +
                                       param->getStringAttribute (StateFormat::valueAttribute) +
                                       "\") does not fit that parameter");
        // If an ID occurs twice, the later value wins. The conversion to float comes after the
        // range check, which is made on the full double.
        result[id] = storedForm (*parameter, static_cast<float> (plain));
    }
    if (known == 0)
        return juce::Result::fail ("not a Tolvane Grish preset (it holds none of its parameters)");
    values = std::move (result);
    return juce::Result::ok();
}

void apply (juce::AudioProcessorValueTreeState& state, const PresetValues& values)
{
    for (const auto& [id, value] : values)
    {
        // IDs without a parameter are passed over, and parameters absent from the map keep their
        // values.
        if (auto* parameter = state.getParameter (id))
            setParameterInOneGesture (*parameter, value);
    }
}

bool matches (const juce::AudioProcessorValueTreeState& state, const PresetValues& values)
{
    // Setting a stored value and reading it back can move it by a rounding
    // step; one step of the finest parameter is far larger than this.
    constexpr float tolerance = 1.0e-6f;
    // Only IDs in the map are compared, so an empty map matches any state. With 0.35 stored,
    // 0.3500005 still matches, while 0.36 counts as modified.
    for (const auto& [id, value] : values)
        if (auto* parameter = state.getParameter (id);
            parameter != nullptr && std::abs (parameter->getValue() - value) > tolerance)
            return false;
    return true;
}
} // namespace PresetValuesIO
