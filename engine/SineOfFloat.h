#pragma once

#include <algorithm>
#include <cmath>

#include "engine/FloatLanes.h"

// sin (t) for a float t in [0, 2π + ε), evaluated in double precision and
// rounded once: the float nearest the true sine. The C libraries the builds
// use differ in speed by several times (Windows' is the slowest) and in the
// last bit (glibc's sinf misses the nearest float for about one argument in
// a hundred). DISTORT's fold uses this one, so every build folds alike.
inline float sineOfFloat (float t)
{
    // Cody-Waite reduction by quarter turns: piOver2High has 33 significant
    // bits, so k · piOver2High is exact for the few quarters of one turn.
    constexpr double twoOverPi = 0.63661977236758134308;
    constexpr double piOver2High = 1.57079632673412561417e+00;
    constexpr double piOver2Low = 6.07710050650619224932e-11;
    const double x = t;
    const int quarter = static_cast<int> (x * twoOverPi + 0.5);
    const double k = quarter;
    const double r = (x - k * piOver2High) - k * piOver2Low;
    const double r2 = r * r;

    // The classic minimax kernels for |r| <= π/4, accurate to double
    // precision; odd quarters take the cosine. Only the one needed is
    // evaluated: the quarter changes a few times a cycle, so the branch is
    // all but free, and each kernel is a chain of dependent steps.
    double value;
    if ((quarter & 1) == 0)
        value = r + r * r2 *
                        (-1.66666666666666324348e-01 +
                         r2 * (8.33333333332248946124e-03 +
                               r2 * (-1.98412698298579493134e-04 +
                                     r2 * (2.75573137070700676789e-06 +
                                           r2 * (-2.50507602534068634195e-08 + r2 * 1.58969099521155010221e-10)))));
    else
        value = 1.0 - 0.5 * r2 +
                r2 * r2 *
                    (4.16666666666666019037e-02 +
                     r2 * (-1.38888888888741095749e-03 +
                           r2 * (2.48015872894767294178e-05 +
                                 r2 * (-2.75573143513906633035e-07 +
                                       r2 * (2.08757232129817482790e-09 + r2 * -1.13596475577881948265e-11)))));
    return static_cast<float> ((quarter & 2) == 0 ? value : -value);
}

// sin (2π x) of `count` floats x in place, each a phase in cycles, four at a
// time in single precision: within two units in the last place of the true
// sine. For the oscillators behind DIGITAL that sweep delays and levels (the
// reverb's eight lines, the tape's shaking): they gather a block of phases
// and call this once, at a fraction of the cost of as many calls of any
// library's sinf. Every build runs these same float steps, so every build
// gets the same floats; a block's length or where a phase falls in it never
// changes them.
inline void sinesOfCycles (float* values, int count)
{
    // sin (2π y) = y (c1 + c3 y² + … + c9 y⁸) for |y| <= 1/4, fitted for
    // relative error (6e-9, far below a float's step).
    constexpr float c1 = 6.283185291837954f, c3 = -41.34168232354834f, c5 = 81.60253349271461f,
                    c7 = -76.58169314460288f, c9 = 39.75961905695412f;
#if GRISH_LANES_SSE2
    auto four = [] (const float* in, float* out)
    {
        // The phase less its nearest whole cycle (exact), y in [-1/2, 1/2];
        // beyond a quarter the sine mirrors: sin (2π y) = sin (2π (±1/2 - y)).
        const __m128 phase = _mm_loadu_ps (in);
        const __m128 y = _mm_sub_ps (phase, _mm_cvtepi32_ps (_mm_cvtps_epi32 (phase)));
        const __m128 sign = _mm_and_ps (y, _mm_set1_ps (-0.0f));
        const __m128 mirrored = _mm_sub_ps (_mm_or_ps (_mm_set1_ps (0.5f), sign), y);
        const __m128 beyondQuarter = _mm_cmpgt_ps (_mm_andnot_ps (_mm_set1_ps (-0.0f), y), _mm_set1_ps (0.25f));
        const __m128 r = _mm_or_ps (_mm_and_ps (beyondQuarter, mirrored), _mm_andnot_ps (beyondQuarter, y));
        const __m128 r2 = _mm_mul_ps (r, r);
        __m128 p = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (c9), r2), _mm_set1_ps (c7));
        p = _mm_add_ps (_mm_mul_ps (p, r2), _mm_set1_ps (c5));
        p = _mm_add_ps (_mm_mul_ps (p, r2), _mm_set1_ps (c3));
        p = _mm_add_ps (_mm_mul_ps (p, r2), _mm_set1_ps (c1));
        _mm_storeu_ps (out, _mm_mul_ps (p, r));
    };
    int i = 0;
    for (; i + 4 <= count; i += 4)
        four (values + i, values + i);
    if (i < count)
    {
        // The last few through the same lanes.
        float rest[4] = {};
        std::copy (values + i, values + count, rest);
        four (rest, rest);
        std::copy (rest, rest + (count - i), values + i);
    }
#else
    for (int i = 0; i < count; ++i)
    {
        const float phase = values[i];
        const float y = phase - std::nearbyint (phase);
        const float half = std::signbit (y) ? -0.5f : 0.5f;
        const float r = std::abs (y) > 0.25f ? half - y : y;
        const float r2 = r * r;
        values[i] = ((((c9 * r2 + c7) * r2 + c5) * r2 + c3) * r2 + c1) * r;
    }
#endif
}

// The C library's sinf, for the wobble's modulated delays, whose sound
// depends on its exact floats: there a difference in the last bit for one
// argument in a hundred moves a deep wobble by 3.5e-5 over a minute. A build
// whose C library computes sinf as the double sine rounded once defines
// GRISH_LIBRARY_SINF_IS_NEAREST: there sineOfFloat gives the very same
// floats (a test holds them equal over a dense sweep of arguments) for a
// fraction of the cost. The MinGW runtime's sinf is such a one, and at about
// 50 ns a call it was most of the Windows build's time.
inline float modulationSine (float t)
{
#if GRISH_LIBRARY_SINF_IS_NEAREST
    return sineOfFloat (t);
#else
    return std::sin (t);
#endif
}
