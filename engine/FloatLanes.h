#pragma once

// Four floats processed side by side: the reverb's eight lines run as two of
// these. SSE2 is part of every x86-64 target (the Linux build, the Debian
// package and the Windows build alike), so no wider set and no runtime
// dispatch is needed; other targets get a plain loop with the same results.
#if defined(__SSE2__) || defined(_M_X64)
#define GRISH_LANES_SSE2 1
#include <emmintrin.h>
#else
#define GRISH_LANES_SSE2 0
#endif

struct Lanes4
{
#if GRISH_LANES_SSE2
    __m128 v;

    static Lanes4 load (const float* p)
    {
        return { _mm_loadu_ps (p) };
    }
    static Lanes4 fill (float x)
    {
        return { _mm_set1_ps (x) };
    }
    void store (float* p) const
    {
        _mm_storeu_ps (p, v);
    }

    friend Lanes4 operator+ (Lanes4 a, Lanes4 b)
    {
        return { _mm_add_ps (a.v, b.v) };
    }
    friend Lanes4 operator- (Lanes4 a, Lanes4 b)
    {
        return { _mm_sub_ps (a.v, b.v) };
    }
    friend Lanes4 operator* (Lanes4 a, Lanes4 b)
    {
        return { _mm_mul_ps (a.v, b.v) };
    }
    friend Lanes4 operator* (Lanes4 a, float b)
    {
        return a * fill (b);
    }
    friend Lanes4 min (Lanes4 a, Lanes4 b)
    {
        return { _mm_min_ps (a.v, b.v) };
    }
    friend Lanes4 max (Lanes4 a, Lanes4 b)
    {
        return { _mm_max_ps (a.v, b.v) };
    }

    // a - step in the lanes where a >= limit, a elsewhere: the wrap of a phase.
    friend Lanes4 subtractWhereAtLeast (Lanes4 a, float limit, float step)
    {
        return { _mm_sub_ps (a.v, _mm_and_ps (_mm_cmpge_ps (a.v, _mm_set1_ps (limit)), _mm_set1_ps (step))) };
    }

    // Integer part (toward zero) as ints, and the float of it.
    void truncate (int* whole, Lanes4& wholeAsFloat) const
    {
        const __m128i i = _mm_cvttps_epi32 (v);
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (whole), i);
        wholeAsFloat.v = _mm_cvtepi32_ps (i);
    }

    // Rows r0 … r3 become columns: lane j of result k is element k of row j.
    static void transpose (Lanes4& r0, Lanes4& r1, Lanes4& r2, Lanes4& r3)
    {
        _MM_TRANSPOSE4_PS (r0.v, r1.v, r2.v, r3.v);
    }

    float sum() const
    {
        const __m128 pairs = _mm_add_ps (v, _mm_movehl_ps (v, v));
        return _mm_cvtss_f32 (_mm_add_ss (pairs, _mm_shuffle_ps (pairs, pairs, 1)));
    }
#else
    float v[4];

    static Lanes4 load (const float* p)
    {
        return { { p[0], p[1], p[2], p[3] } };
    }
    static Lanes4 fill (float x)
    {
        return { { x, x, x, x } };
    }
    void store (float* p) const
    {
        for (int j = 0; j < 4; ++j)
            p[j] = v[j];
    }

    template <typename Op>
    static Lanes4 each (Lanes4 a, Lanes4 b, Op op)
    {
        return { { op (a.v[0], b.v[0]), op (a.v[1], b.v[1]), op (a.v[2], b.v[2]), op (a.v[3], b.v[3]) } };
    }
    friend Lanes4 operator+ (Lanes4 a, Lanes4 b)
    {
        return each (a, b, [] (float x, float y) { return x + y; });
    }
    friend Lanes4 operator- (Lanes4 a, Lanes4 b)
    {
        return each (a, b, [] (float x, float y) { return x - y; });
    }
    friend Lanes4 operator* (Lanes4 a, Lanes4 b)
    {
        return each (a, b, [] (float x, float y) { return x * y; });
    }
    friend Lanes4 operator* (Lanes4 a, float b)
    {
        return a * fill (b);
    }
    friend Lanes4 min (Lanes4 a, Lanes4 b)
    {
        return each (a, b, [] (float x, float y) { return y < x ? y : x; });
    }
    friend Lanes4 max (Lanes4 a, Lanes4 b)
    {
        return each (a, b, [] (float x, float y) { return y > x ? y : x; });
    }
    friend Lanes4 subtractWhereAtLeast (Lanes4 a, float limit, float step)
    {
        return each (a, a, [=] (float x, float) { return x >= limit ? x - step : x; });
    }

    void truncate (int* whole, Lanes4& wholeAsFloat) const
    {
        for (int j = 0; j < 4; ++j)
        {
            whole[j] = static_cast<int> (v[j]);
            wholeAsFloat.v[j] = static_cast<float> (whole[j]);
        }
    }

    static void transpose (Lanes4& r0, Lanes4& r1, Lanes4& r2, Lanes4& r3)
    {
        Lanes4* rows[4] = { &r0, &r1, &r2, &r3 };
        float m[4][4];
        for (int j = 0; j < 4; ++j)
            rows[j]->store (m[j]);
        for (int k = 0; k < 4; ++k)
            *rows[k] = { { m[0][k], m[1][k], m[2][k], m[3][k] } };
    }

    float sum() const
    {
        return (v[0] + v[2]) + (v[1] + v[3]);
    }
#endif
};
