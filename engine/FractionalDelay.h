#pragma once

#include "engine/DelayMemory.h"
#include "engine/FloatLanes.h"

#include <algorithm>
#include <cmath>

// Shortest ring every delay line starts from, so that the read window of the
// interpolator (two samples either side) always fits.
constexpr int minimumDelayLineLength = 16;

// Smallest power of two that is at least minimumDelayLineLength and at least
// minLength: the line length behind every masked index.
inline int powerOfTwoLineLength (int minLength)
{
    int length = minimumDelayLineLength;
    while (length < minLength)
        length <<= 1;
    return length;
}

// Four-point, third-order Lagrange interpolation between four neighbouring
// points (oldest first), `fraction` of the way from `at` towards `newer`.
// A template so that the reverb's lanes of four (FloatLanes.h) evaluate the
// very same expression as the single reads.
template <typename Value>
inline Value lagrangeBetween (Value oldest, Value older, Value at, Value newer, Value fraction)
{
    // Multiplying by the reciprocals instead of dividing moves the result by a
    // unit in the last place at most, and saves two divisions a read.
    constexpr float third = 1.0f / 3.0f, sixth = 1.0f / 6.0f;
    const Value c1 = older - newer * third - at * 0.5f - oldest * sixth;
    const Value c2 = (newer + older) * 0.5f - at;
    const Value c3 = (at - older) * 0.5f + (oldest - newer) * sixth;
    return at + fraction * (c1 + fraction * (c2 + fraction * c3));
}

// A delay in samples as readLagrange reads it: held within [2, mask - 4]
// (the newest point used, one sample newer than the integer delay, is then at
// least one sample old, and the oldest stays inside the ring), then split
// into whole samples and a fraction.
struct DelaySplit
{
    int whole;
    float fraction;
};

inline DelaySplit splitDelay (float delaySamples, int mask)
{
    constexpr float shortestDelay = 2.0f;
    constexpr int ringMargin = 4; // the oldest point, two samples behind, plus slack
    const float delay = std::clamp (delaySamples, shortestDelay, static_cast<float> (mask - ringMargin));
    const int whole = static_cast<int> (delay);
    return { whole, delay - static_cast<float> (whole) };
}

// Four-point, third-order Lagrange read from a power-of-two ring.
//
// `write` is where the next input sample will go, so line[write - i] is the
// input of i samples ago. The delay is held and split as splitDelay says.
// Call it before storing the current sample.
inline float readLagrange (const float* line, int mask, int write, float delaySamples)
{
    const auto [whole, fraction] = splitDelay (delaySamples, mask);
    const int k = write - whole;
    const float newer = line[(k + 1) & mask];
    const float at = line[k & mask];
    const float older = line[(k - 1) & mask];
    const float oldest = line[(k - 2) & mask];
    return lagrangeBetween (oldest, older, at, newer, fraction);
}

// Four consecutive samples of one steady read: lane i is what readLagrange
// gives with the write index at write + i and the delay split as `delay`.
// The four reads need seven consecutive points, oldest first.
inline Lanes4 readLagrangeFour (const float* line, int mask, int write, DelaySplit delay)
{
    const int start = (write - delay.whole - 2) & mask;
    const float* points = line + start;
    float wrapped[7];
    if (start > mask - 6)
    {
        for (int i = 0; i < 7; ++i)
            wrapped[i] = line[(start + i) & mask];
        points = wrapped;
    }
    return lagrangeBetween (Lanes4::load (points), Lanes4::load (points + 1), Lanes4::load (points + 2),
                            Lanes4::load (points + 3), Lanes4::fill (delay.fraction));
}

// A mono delay line of power-of-two length with its write index. Its memory
// is reserved in a DelayMemory, which places and silences it; push and read
// never allocate.
struct DelayRing
{
    float* samples = nullptr;
    int mask = 0;
    int write = 0;

    void reserve (DelayMemory& memory, int minLength)
    {
        const int length = powerOfTwoLineLength (minLength);
        mask = length - 1;
        write = 0;
        memory.reserve (samples, length);
    }

    int length() const { return mask + 1; }

    void clear() { std::fill (samples, samples + length(), 0.0f); }

    // Interpolated value delaySamples ago; read before pushing this sample.
    float read (float delaySamples) const { return readLagrange (samples, mask, write, delaySamples); }

    void push (float x)
    {
        samples[write] = x;
        write = (write + 1) & mask;
    }
};
