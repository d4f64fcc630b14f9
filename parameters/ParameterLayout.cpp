/*
 * Turns each table row into the JUCE parameter class its kind calls for and hands the parameters
 * to the layout in row order.
 */
#include "parameters/ParameterLayout.h"

#include "parameters/ParameterTable.h"

#include <cmath>

namespace
{
std::unique_ptr<juce::RangedAudioParameter> makeParameter (const ParameterSpec& spec)
{
    const juce::ParameterID id{ spec.id, spec.versionHint };
    switch (spec.kind)
    {
        case ParameterKind::toggle:
            return std::make_unique<juce::AudioParameterBool> (
                id, spec.name, spec.defaultValue > 0.5f,
                juce::AudioParameterBoolAttributes().withAutomatable (spec.automatable));
        case ParameterKind::choice:
            // The list itself sets the parameter's range, so the row's minimum, maximum and step
            // are not used here.
            return std::make_unique<juce::AudioParameterChoice> (id, spec.name, spec.choices,
                                                                 static_cast<int> (spec.defaultValue));
        case ParameterKind::number:
            break;
    }
    juce::NormalisableRange<float> range (spec.minimum, spec.maximum, spec.step);
    range.skew = skewForCentre (spec.minimum, spec.maximum, spec.skewCentre);
    range.symmetricSkew = false;
    return std::make_unique<juce::AudioParameterFloat> (
        id, spec.name, range, spec.defaultValue,
        juce::AudioParameterFloatAttributes().withLabel (spec.unit).withAutomatable (spec.automatable));
}
} // namespace

float skewForCentre (float minimum, float maximum, float centre)
{
    if (centre <= 0.0f)
        return 1.0f;
    // Solves p^skew = 0.5, where p is the centre's share of the range. Space Predelay, 0 to 200
    // with centre 40, has p = 0.2 and a skew of about 0.43. The centre must lie strictly between
    // the ends, or the logarithms give no usable skew.
    return std::log (0.5f) / std::log ((centre - minimum) / (maximum - minimum));
}

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    std::vector<std::unique_ptr<juce::RangedAudioParameter>> parameters;
    for (const auto& spec : parameterTable())
        parameters.push_back (makeParameter (spec));
    return { parameters.begin(), parameters.end() };
}
