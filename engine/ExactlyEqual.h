#pragma once

#include <functional>

// Float equality to the bit, where that is the point: a control input that
// has not moved since it was remembered, or values that must match exactly.
// Written as a call so the compiler's float-equality warning, which is meant
// for computed values, stays on everywhere else.
inline bool exactlyEqual (float a, float b)
{
    return std::equal_to<float>{}(a, b);
}

inline bool exactlyEqual (double a, double b)
{
    return std::equal_to<double>{}(a, b);
}
