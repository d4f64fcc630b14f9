#include "NoiseGenerator.h"

void NoiseGenerator::prepare (double newSampleRate) { sampleRate = newSampleRate; }

void NoiseGenerator::setTone (float) {}

void NoiseGenerator::generate (int, float& outLeft, float& outRight)
{
    outLeft = 0.0f;
    outRight = 0.0f;
}
