/*
 * Walks the processor's parameters rather than the saved elements, so a parameter the state lacks
 * is visited too and ends at its default.
 */
#include "parameters/ExactRestore.h"
#include "parameters/StateFormat.h"

#include "engine/ExactlyEqual.h"

#include <cmath>

void settleParametersOnState (juce::AudioProcessorValueTreeState& state, const juce::XmlElement& savedState)
{
    for (auto* parameter : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        if (ranged == nullptr)
            continue;
        float target = ranged->getDefaultValue();
        if (const auto* saved = savedState.getChildByAttribute (StateFormat::idAttribute, ranged->getParameterID()))
        {
            // A PARAM without a value attribute reads as NaN here, so it leaves by the same check
            // as an infinite one and its parameter is not touched.
            const auto plain = saved->getDoubleAttribute (StateFormat::valueAttribute, std::nan (""));
            if (! std::isfinite (plain))
                continue; // a damaged value: the state's own restore has dealt with it
            target = ranged->convertTo0to1 (static_cast<float> (plain));
        }
        if (! exactlyEqual (ranged->getValue(), target))
            ranged->setValueNotifyingHost (target);
    }
}
