#include "DigitalModule.h"

void DigitalModule::prepare (double newSampleRate) { sampleRate = newSampleRate; }

void DigitalModule::updateControl (float, float, float, float) {}

void DigitalModule::process (float&, float&, float, float) {}
