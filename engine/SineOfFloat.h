#pragma once

#include <cmath>

// sin (t) for a float t in [0, 2π + ε), evaluated in double precision and
// rounded once: the float nearest the true sine. The C libraries the builds
// use differ in speed by several times (Windows' is the slowest) and in the
// last bit (glibc's sinf misses the nearest float for about one argument in
// a hundred). Where the sine only scales a level, as in the tape's shaking,
// this one serves every build. Where it sets a modulated delay (WOBBLE, the
// reverb lines) or feeds a decision (everything up to DIGITAL), the
// library's stays (modulationSine below): there a last-bit difference moves
// the output by more than 1e-5 over a long render, or moves a decision.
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

// The C library's sinf, for the modulated delays, whose sound depends on its
// exact floats. A build whose C library computes sinf as the double sine
// rounded once to float defines GRISH_LIBRARY_SINF_IS_NEAREST: there
// sineOfFloat gives the very same floats (a test holds them equal over a
// dense sweep of arguments) for a fraction of the cost. The MinGW runtime's
// sinf is such a one, and at about 50 ns a call it was most of the Windows
// build's time.
inline float modulationSine (float t)
{
#if GRISH_LIBRARY_SINF_IS_NEAREST
    return sineOfFloat (t);
#else
    return std::sin (t);
#endif
}
