/*
 * Runs left and right through two cascaded high-passes and their mid through two matching
 * low-passes, then crossfades from the input to the sum by `amount`. setTargets sets the corner
 * and the fade's goal and wakes the filters; process carries the fade and puts them to sleep once
 * it has faded out. prepare comes first, as it sets the rates both depend on.
 */
#include "engine/LowMono.h"

#include "engine/EngineUnits.h"

#include <algorithm>

namespace
{
constexpr float butterworthQ = 0.70710678f; // two in a row make the Linkwitz–Riley stage
} // namespace

void LowMono::prepare (double sampleRate, double fadeSeconds)
{
    for (auto* stage : { &highPass[0], &highPass[1] })
        stage->prepare (sampleRate, SmoothedBiquad::Type::highPass, butterworthQ);
    for (auto* stage : { &lowPass[0], &lowPass[1] })
        stage->prepare (sampleRate, SmoothedBiquad::Type::lowPass, butterworthQ);
    amount.coefficient = OnePole::coefficientFor (sampleRate, fadeSeconds);
    amount.current = amount.target = 0.0f;
    // Makes the next switch-on go through reset, so no old filter state is heard.
    active = false;
}

void LowMono::reset (float cornerHz)
{
    for (auto* stage : { &highPass[0], &highPass[1], &lowPass[0], &lowPass[1] })
    {
        stage->jumpTo (cornerHz, 0.0f);
        stage->clearState();
    }
}

void LowMono::setTargets (bool on, float cornerHz, bool jump)
{
    corner = std::clamp (cornerHz, minimumHz, maximumHz);
    amount.target = on ? 1.0f : 0.0f;
    if (! active)
    {
        if (! on)
            return;
        // From untouched: the filters start empty at the corner, and the
        // fade in covers their first samples.
        reset (corner);
        active = true;
    }
    for (auto* stage : { &highPass[0], &highPass[1], &lowPass[0], &lowPass[1] })
    {
        stage->setTargets (corner, 0.0f);
        if (jump)
            stage->snapToTargets();
    }
    if (jump)
        amount.current = amount.target;
}

void LowMono::process (float* left, float* right, int n)
{
    if (! active)
        return;
    float highL[maxSamples], highR[maxSamples], midL[maxSamples], midR[maxSamples];
    for (int i = 0; i < n; ++i)
    {
        highL[i] = left[i];
        highR[i] = right[i];
        // Two copies of one mid, since the stereo low-pass works in place: left 1, right 0 gives
        // 0.5 in both.
        midL[i] = midR[i] = 0.5f * (left[i] + right[i]);
    }
    highPass[0].processStereo (highL, highR, n);
    highPass[1].processStereo (highL, highR, n);
    lowPass[0].processStereo (midL, midR, n);
    lowPass[1].processStereo (midL, midR, n);
    // The fade moves every sample, so a switch never steps.
    for (int i = 0; i < n; ++i)
    {
        const float mix = amount.advance();
        // At mix 0.25 a sample moves a quarter of the way to the split sum.
        left[i] += (highL[i] + midL[i] - left[i]) * mix;
        right[i] += (highR[i] + midR[i] - right[i]) * mix;
    }
    // The glide only nears 0, so a threshold ends it; testing the target spares a fade in that has
    // just begun.
    if (amount.target <= 0.0f && amount.current < activeThreshold)
    {
        amount.current = 0.0f;
        active = false;
    }
}
