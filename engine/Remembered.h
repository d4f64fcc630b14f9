#pragma once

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
        if (value != input)
        {
            input = value;
            output = function (value);
        }
        return output;
    }
};
