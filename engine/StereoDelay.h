#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>

// A stereo delay of a few samples whose length is set at run time (0 passes
// the signal through): HQ's latency, given to every signal that meets the
// oversampled one again. Each call exchanges a pair for the pair `length`
// samples older, so the line needs no separate read and write.
template <int capacity>
class StereoDelay
{
public:
    // Clears the line.
    void setLength (int samples)
    {
        length = std::clamp (samples, 0, capacity);
        position = 0;
        std::fill (std::begin (line), std::end (line), 0.0f);
    }

    int getLength() const { return length; }

    void exchange (float& left, float& right)
    {
        if (length == 0)
            return;
        std::swap (left, line[2 * position]);
        std::swap (right, line[2 * position + 1]);
        position = position + 1 == length ? 0 : position + 1;
    }

private:
    float line[static_cast<std::size_t> (2 * capacity)] = {};
    int length = 0, position = 0;
};
