/*
 * Wraps one value change between gesture begin and end, after an exact comparison of the
 * normalised values.
 */
#include "parameters/ParameterGesture.h"

#include "engine/ExactlyEqual.h"

void setParameterInOneGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    if (exactlyEqual (parameter.getValue(), normalised))
        return;
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}
