#pragma once

#include "engine/OnePole.h"
#include "engine/SmoothedBiquad.h"

// Keeps the lows of a stereo signal in the middle, as a club system or a
// phone speaker that sums to mono would hear them anyway: below the corner
// both channels carry their mid, above it they stay as they were. A
// fourth-order Linkwitz–Riley split: each channel through a high-pass, the
// mid through the matching low-pass, added. The two halves sum flat in
// magnitude, so nothing but the lows' width changes.
//
// It fades in and out over the master controls' glide when switched, and
// its corner glides when moved, so neither clicks. Switched off and faded
// out it does nothing at all to the signal.
class LowMono
{
public:
    static constexpr float minimumHz = 60.0f, maximumHz = 300.0f;
    static constexpr int maxSamples = 64; // the most one call of process takes

    void prepare (double sampleRate, double fadeSeconds);
    // Once a control tick. `jump` takes the targets at once (after prepare,
    // or a switch of the whole setting).
    void setTargets (bool on, float cornerHz, bool jump);
    // n (at most maxSamples) stereo samples in place.
    void process (float* left, float* right, int n);

    bool isActive() const { return active; }

private:
    void reset (float cornerHz);

    SmoothedBiquad highPass[2], lowPass[2]; // each a second-order stage of the fourth-order split
    OnePole amount;                         // per sample: 0 = untouched, 1 = the lows mono
    bool active = false;                    // filters running (on, or fading out)
    float corner = 150.0f;
};
