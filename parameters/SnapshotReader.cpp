#include "parameters/SnapshotReader.h"

SnapshotReader::SnapshotReader (juce::AudioProcessorValueTreeState& state)
{
    for (const auto& spec : parameterTable())
        if (! spec.field.isEmpty())
            if (const auto* value = state.getRawParameterValue (spec.id))
                bindings.push_back ({ state.getParameter (spec.id), value, spec.field });
}

void SnapshotReader::store (ParamSnapshot& snapshot, const Binding& binding, float value)
{
    if (binding.field.number != nullptr)
        snapshot.*(binding.field.number) = value;
    else if (binding.field.toggle != nullptr)
        snapshot.*(binding.field.toggle) = value > 0.5f;
    else
        snapshot.*(binding.field.choice) = static_cast<int> (value);
}

void SnapshotReader::read (ParamSnapshot& snapshot) const
{
    for (const auto& binding : bindings)
        store (snapshot, binding, binding.value->load());
}

void SnapshotReader::readPlanned (ParamSnapshot& snapshot, const std::map<juce::String, float>& normalised) const
{
    for (const auto& binding : bindings)
    {
        const auto planned = normalised.find (binding.parameter->getParameterID());
        if (planned == normalised.end())
            continue;
        // The plain value the parameter state will hold: the parameter snaps
        // what it is given and reports it normalised, and the state takes
        // that back to plain units. The same steps give the same bits.
        const auto& parameter = *binding.parameter;
        store (snapshot, binding,
               parameter.convertFrom0to1 (parameter.convertTo0to1 (parameter.convertFrom0to1 (planned->second))));
    }
}
