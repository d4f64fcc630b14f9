#include "parameters/SnapshotReader.h"

SnapshotReader::SnapshotReader (juce::AudioProcessorValueTreeState& state)
{
    for (const auto& spec : parameterTable())
        if (! spec.field.isEmpty())
            if (const auto* value = state.getRawParameterValue (spec.id))
                bindings.push_back ({ value, spec.field });
}

void SnapshotReader::read (ParamSnapshot& snapshot) const
{
    for (const auto& binding : bindings)
    {
        const float value = binding.value->load();
        if (binding.field.number != nullptr)
            snapshot.*(binding.field.number) = value;
        else if (binding.field.toggle != nullptr)
            snapshot.*(binding.field.toggle) = value > 0.5f;
        else
            snapshot.*(binding.field.choice) = static_cast<int> (value);
    }
}
