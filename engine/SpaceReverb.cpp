#include "SpaceReverb.h"

void SpaceReverb::prepare (double newSampleRate)
{
    sampleRate = newSampleRate;
}

void SpaceReverb::updateControl (float, bool, float, float, float) {}

void SpaceReverb::setFocus (float) {}

void SpaceReverb::process (float*, float*, int) {}
