#include "DistortModule.h"

void DistortModule::prepare (double newSampleRate) { sampleRate = newSampleRate; }

void DistortModule::updateControl (float, float) {}

void DistortModule::process (float&, float&, float, int, float) {}
