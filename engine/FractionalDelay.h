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

// Four Lagrange reads side by side (readLagrange's, one ring
// per lane): the delays are clamped and split as there, each lane's four
// points are fetched as one row, and the rows turned into columns.
struct LagrangeLanes
{
    const float* rings[4];
    int masks[4];
    int writes[4];

    // splitDelay four at a time: the whole samples into `whole`, the fractions returned.
    static Lanes4 split (Lanes4 delay, Lanes4 longestDelay, int* whole)
    {
        delay = min (max (delay, Lanes4::fill (2.0f)), longestDelay);
        Lanes4 wholeAsFloat;
        delay.truncate (whole, wholeAsFloat);
        return delay - wholeAsFloat;
    }

    // Four reads from rings that repeat their first three points past their
    // end (DelayRing::reserve's guard points), all written at `write`: no
    // row needs the wrap that read checks for.
    static Lanes4 readGuarded (const float* const* rings, const int* masks, int write, Lanes4 delay,
                               Lanes4 longestDelay)
    {
        int whole[4];
        const Lanes4 fraction = split (delay, longestDelay, whole);
        Lanes4 rows[4];
        for (int j = 0; j < 4; ++j)
            rows[j] = Lanes4::load (rings[j] + ((write - whole[j] - 2) & masks[j]));
        Lanes4::transpose (rows[0], rows[1], rows[2], rows[3]);
        return lagrangeBetween (rows[0], rows[1], rows[2], rows[3], fraction);
    }

    Lanes4 read (Lanes4 delay, Lanes4 longestDelay) const
    {
        int whole[4];
        const Lanes4 fraction = split (delay, longestDelay, whole);

        Lanes4 rows[4];
        for (int j = 0; j < 4; ++j)
        {
            // Oldest point first: line[write - whole - 2] … line[write - whole + 1].
            const int mask = masks[j];
            const int start = (writes[j] - whole[j] - 2) & mask;
            if (start <= mask - 3)
                rows[j] = Lanes4::load (rings[j] + start);
            else
            {
                const float wrapped[4] = { rings[j][start], rings[j][(start + 1) & mask], rings[j][(start + 2) & mask],
                                           rings[j][(start + 3) & mask] };
                rows[j] = Lanes4::load (wrapped);
            }
        }
        Lanes4::transpose (rows[0], rows[1], rows[2], rows[3]);
        return lagrangeBetween (rows[0], rows[1], rows[2], rows[3], fraction);
    }
};

// A mono delay line of power-of-two length with its write index. Its memory
// is reserved in a DelayMemory, which places and silences it; push and read
// never allocate.
struct DelayRing
{
    float* samples = nullptr;
    int mask = 0;
    int write = 0;

    // `guardPoints` more past the end, for a writer that repeats the first
    // ones there so that reads of consecutive points never wrap.
    void reserve (DelayMemory& memory, int minLength, int guardPoints = 0)
    {
        const int length = powerOfTwoLineLength (minLength);
        mask = length - 1;
        write = 0;
        memory.reserve (samples, length + guardPoints);
    }

    int length() const { return mask + 1; }

    // Interpolated value delaySamples ago; read before pushing this sample.
    float read (float delaySamples) const { return readLagrange (samples, mask, write, delaySamples); }

    void push (float x)
    {
        samples[write] = x;
        write = (write + 1) & mask;
    }
};
