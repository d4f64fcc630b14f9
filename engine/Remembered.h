#pragma once

#include "engine/ExactlyEqual.h"

#include <array>
#include <cstddef>
#include <limits>

// The last result of a costly pure function of one control value. Controls
// rest far more often than they move, so a tick then costs a comparison
// instead of a pow, and the result is the very value the function gives.
struct Remembered
{
    float input = std::numeric_limits<float>::quiet_NaN(); // equal to nothing: the first call computes
    float output = 0.0f;

    template <typename Function>
    float of (float value, Function function)
    {
        if (! exactlyEqual (value, input))
        {
            input = value;
            output = function (value);
        }
        return output;
    }
};

// The inputs a group of derived values was last worked out from, for values
// that depend on several controls: work them out again only when moved()
// says so, and they stay exactly what a fresh computation would give.
template <std::size_t N>
struct RememberedInputs
{
    std::array<float, N> last;

    RememberedInputs() { forget(); }

    // Makes the next moved() true whatever it is given.
    void forget() { last.fill (std::numeric_limits<float>::quiet_NaN()); }

    // True, remembering `now`, when `now` differs from the inputs remembered.
    bool moved (const std::array<float, N>& now)
    {
        if (now == last)
            return false;
        last = now;
        return true;
    }
};
