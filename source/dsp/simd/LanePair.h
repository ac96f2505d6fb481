#pragma once

// Two doubles processed with the same operations, one per audio channel. Every
// operation is an IEEE-exact per-lane operation (add, subtract, multiply,
// divide, square root, compare, select), so a channel processed in a lane gives
// bit-identical results to the same channel processed with plain doubles.
// The scalar overloads at the bottom let the engine's templates run on either.

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define VELLORAN_LANES_SSE2 1
#else
#define VELLORAN_LANES_SSE2 0
#endif

// The per-sample stages are small and called in tight loops; inlining them lets
// the compiler interleave independent work across bands and lanes.
#if defined(__GNUC__) || defined(__clang__)
#define VELLORAN_INLINE inline __attribute__ ((always_inline))
#else
#define VELLORAN_INLINE __forceinline
#endif

namespace velloran::dsp
{

#if VELLORAN_LANES_SSE2

struct LaneMask
{
    __m128d bits;
};

struct LanePair
{
    __m128d v;

    LanePair()
        : v (_mm_setzero_pd())
    {
    }
    LanePair (double both)
        : v (_mm_set1_pd (both))
    {
    } // NOLINT: broadcast is intended
    LanePair (double first, double second)
        : v (_mm_set_pd (second, first))
    {
    }
    explicit LanePair (__m128d raw)
        : v (raw)
    {
    }

    double first() const { return _mm_cvtsd_f64 (v); }
    double second() const { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }
};

// Block arrays hold the two lanes of each time step side by side.
inline LanePair loadLanes (const double* p)
{
    return LanePair (_mm_loadu_pd (p));
}
inline void storeLanes (double* p, LanePair a)
{
    _mm_storeu_pd (p, a.v);
}

inline LanePair operator+ (LanePair a, LanePair b)
{
    return LanePair (_mm_add_pd (a.v, b.v));
}
inline LanePair operator- (LanePair a, LanePair b)
{
    return LanePair (_mm_sub_pd (a.v, b.v));
}
inline LanePair operator* (LanePair a, LanePair b)
{
    return LanePair (_mm_mul_pd (a.v, b.v));
}
inline LanePair operator/ (LanePair a, LanePair b)
{
    return LanePair (_mm_div_pd (a.v, b.v));
}
inline LanePair operator- (LanePair a)
{
    return LanePair (_mm_xor_pd (a.v, _mm_set1_pd (-0.0)));
}

inline LaneMask operator<(LanePair a, LanePair b)
{
    return { _mm_cmplt_pd (a.v, b.v) };
}
inline LaneMask operator<= (LanePair a, LanePair b)
{
    return { _mm_cmple_pd (a.v, b.v) };
}
inline LaneMask operator> (LanePair a, LanePair b)
{
    return { _mm_cmpgt_pd (a.v, b.v) };
}

inline LanePair select (LaneMask m, LanePair ifTrue, LanePair ifFalse)
{
    return LanePair (_mm_or_pd (_mm_and_pd (m.bits, ifTrue.v), _mm_andnot_pd (m.bits, ifFalse.v)));
}

inline bool allOf (LaneMask m)
{
    return _mm_movemask_pd (m.bits) == 3;
}
inline LanePair sqrtOf (LanePair a)
{
    return LanePair (_mm_sqrt_pd (a.v));
}
inline LanePair absOf (LanePair a)
{
    return LanePair (_mm_andnot_pd (_mm_set1_pd (-0.0), a.v));
}

#else

struct LaneMask
{
    bool first, second;
};

struct alignas (16) LanePair
{
    double lanes[2];

    LanePair()
        : lanes { 0.0, 0.0 }
    {
    }
    LanePair (double both)
        : lanes { both, both }
    {
    } // NOLINT: broadcast is intended
    LanePair (double a, double b)
        : lanes { a, b }
    {
    }

    double first() const { return lanes[0]; }
    double second() const { return lanes[1]; }
};

inline LanePair loadLanes (const double* p)
{
    return { p[0], p[1] };
}
inline void storeLanes (double* p, LanePair a)
{
    p[0] = a.lanes[0];
    p[1] = a.lanes[1];
}

inline LanePair operator+ (LanePair a, LanePair b)
{
    return { a.lanes[0] + b.lanes[0], a.lanes[1] + b.lanes[1] };
}
inline LanePair operator- (LanePair a, LanePair b)
{
    return { a.lanes[0] - b.lanes[0], a.lanes[1] - b.lanes[1] };
}
inline LanePair operator* (LanePair a, LanePair b)
{
    return { a.lanes[0] * b.lanes[0], a.lanes[1] * b.lanes[1] };
}
inline LanePair operator/ (LanePair a, LanePair b)
{
    return { a.lanes[0] / b.lanes[0], a.lanes[1] / b.lanes[1] };
}
inline LanePair operator- (LanePair a)
{
    return { -a.lanes[0], -a.lanes[1] };
}

inline LaneMask operator<(LanePair a, LanePair b)
{
    return { a.lanes[0] < b.lanes[0], a.lanes[1] < b.lanes[1] };
}
inline LaneMask operator<= (LanePair a, LanePair b)
{
    return { a.lanes[0] <= b.lanes[0], a.lanes[1] <= b.lanes[1] };
}
inline LaneMask operator> (LanePair a, LanePair b)
{
    return { a.lanes[0] > b.lanes[0], a.lanes[1] > b.lanes[1] };
}

inline LanePair select (LaneMask m, LanePair ifTrue, LanePair ifFalse)
{
    return { m.first ? ifTrue.lanes[0] : ifFalse.lanes[0], m.second ? ifTrue.lanes[1] : ifFalse.lanes[1] };
}

inline bool allOf (LaneMask m)
{
    return m.first && m.second;
}
inline LanePair sqrtOf (LanePair a)
{
    return { std::sqrt (a.lanes[0]), std::sqrt (a.lanes[1]) };
}
inline LanePair absOf (LanePair a)
{
    return { std::abs (a.lanes[0]), std::abs (a.lanes[1]) };
}

#endif

inline LanePair& operator+= (LanePair& a, LanePair b)
{
    return a = a + b;
}

// Applies a scalar function to each lane.
template <typename Function>
LanePair perLane (LanePair a, Function&& f)
{
    return { f (a.first()), f (a.second()) };
}

// Scalar forms, so that templates read the same for double and LanePair.
inline double select (bool m, double ifTrue, double ifFalse)
{
    return m ? ifTrue : ifFalse;
}
inline bool allOf (bool m)
{
    return m;
}
inline double sqrtOf (double a)
{
    return std::sqrt (a);
}
inline double absOf (double a)
{
    return std::abs (a);
}

template <typename Function>
double perLane (double a, Function&& f)
{
    return f (a);
}

// std::max and std::min semantics, lane by lane.
template <typename T>
T maxOf (T a, T b)
{
    return select (a < b, b, a);
}
template <typename T>
T minOf (T a, T b)
{
    return select (b < a, b, a);
}

} // namespace velloran::dsp
