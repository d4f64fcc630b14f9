#pragma once

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#define GRISH_SINE_LANES_SSE2 1
#include <emmintrin.h>
#else
#define GRISH_SINE_LANES_SSE2 0
#endif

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

// The sines of `count` floats in [0, 2π + ε) in place, four at a time in
// single precision: within two units in the last place of the true sine, at
// a fraction of the cost of any library's sinf. For the oscillators behind
// DIGITAL that sweep delays and levels (the reverb's eight lines, the tape's
// shaking): they gather a block of arguments and call this once. Every build
// runs these same float steps, so every build gets the same floats.
inline void sinesOfFloats (float* values, int count)
{
    // Cody-Waite reduction by quarter turns: π/2 in three parts, the first
    // two short enough that k times them is exact for the few quarters of a turn.
    constexpr float twoOverPi = 0.636619772f;
    constexpr float piOver2A = 1.5703125f, piOver2B = 4.837512969970703125e-4f, piOver2C = 7.54978995489188216e-8f;
    // Minimax kernels for |r| <= π/4 (the classic single-precision ones).
    constexpr float s1 = -1.6666654611e-1f, s2 = 8.3321608736e-3f, s3 = -1.9515295891e-4f;
    constexpr float c1 = 4.166664568298827e-2f, c2 = -1.388731625493765e-3f, c3 = 2.443315711809948e-5f;
    int i = 0;
#if GRISH_SINE_LANES_SSE2
    for (; i + 4 <= count; i += 4)
    {
        const __m128 x = _mm_loadu_ps (values + i);
        const __m128i quarter =
            _mm_cvttps_epi32 (_mm_add_ps (_mm_mul_ps (x, _mm_set1_ps (twoOverPi)), _mm_set1_ps (0.5f)));
        const __m128 k = _mm_cvtepi32_ps (quarter);
        __m128 r = _mm_sub_ps (x, _mm_mul_ps (k, _mm_set1_ps (piOver2A)));
        r = _mm_sub_ps (r, _mm_mul_ps (k, _mm_set1_ps (piOver2B)));
        r = _mm_sub_ps (r, _mm_mul_ps (k, _mm_set1_ps (piOver2C)));
        const __m128 r2 = _mm_mul_ps (r, r);

        __m128 sine = _mm_add_ps (_mm_set1_ps (s2), _mm_mul_ps (r2, _mm_set1_ps (s3)));
        sine = _mm_add_ps (_mm_set1_ps (s1), _mm_mul_ps (r2, sine));
        sine = _mm_add_ps (r, _mm_mul_ps (_mm_mul_ps (r, r2), sine));
        __m128 cosine = _mm_add_ps (_mm_set1_ps (c2), _mm_mul_ps (r2, _mm_set1_ps (c3)));
        cosine = _mm_add_ps (_mm_set1_ps (c1), _mm_mul_ps (r2, cosine));
        cosine = _mm_add_ps (_mm_sub_ps (_mm_set1_ps (1.0f), _mm_mul_ps (_mm_set1_ps (0.5f), r2)),
                             _mm_mul_ps (_mm_mul_ps (r2, r2), cosine));

        const __m128 odd =
            _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (quarter, _mm_set1_epi32 (1)), _mm_set1_epi32 (1)));
        const __m128i halfTurn = _mm_slli_epi32 (_mm_and_si128 (quarter, _mm_set1_epi32 (2)), 30); // the sign bit
        const __m128 value = _mm_or_ps (_mm_and_ps (odd, cosine), _mm_andnot_ps (odd, sine));
        _mm_storeu_ps (values + i, _mm_xor_ps (value, _mm_castsi128_ps (halfTurn)));
    }
#endif
    // The same steps one at a time: the rest of a block, and other targets.
    for (; i < count; ++i)
    {
        const float x = values[i];
        const int quarter = static_cast<int> (x * twoOverPi + 0.5f);
        const float k = static_cast<float> (quarter);
        float r = x - k * piOver2A;
        r = r - k * piOver2B;
        r = r - k * piOver2C;
        const float r2 = r * r;
        const float sine = r + r * r2 * (s1 + r2 * (s2 + r2 * s3));
        const float cosine = (1.0f - 0.5f * r2) + r2 * r2 * (c1 + r2 * (c2 + r2 * c3));
        const float value = (quarter & 1) != 0 ? cosine : sine;
        values[i] = (quarter & 2) != 0 ? -value : value;
    }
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
