#include "WobbleModule.h"

void WobbleModule::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
    delayMs = 0.0f;
}

void WobbleModule::process (float&, float&, float, float, float, float, float, float) {}
