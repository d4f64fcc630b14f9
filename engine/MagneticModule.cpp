#include "MagneticModule.h"

void MagneticModule::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    gainTap = 1.0f;
}

void MagneticModule::process (float&, float&, float, float, float, float, float) {}
