// The kernels with two doubles per vector: the x86-64 baseline, or plain
// scalar code on other processors.

#include "dsp/BandTracker.h"
#include "dsp/HalfbandOversampler.h"
#include "dsp/HarmonicSum.h"
#include "dsp/simd/VectorKernels.h"
#include "dsp/simd/VectorKernelTargets.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace velloran::dsp
{
namespace
{
#if defined(__SSE2__) || defined(_M_X64)

// Two doubles in one SSE2 register. The kernel body included below is compiled against this type,
// so the scalar version further down offers the same names.
struct Vec
{
    static constexpr int width = 2;
    struct Mask
    {
        // Each lane is all ones or all zeros, as the compare leaves it; select relies on that.
        __m128d bits;
    };

    __m128d v;

    explicit Vec (__m128d raw)
        : v (raw)
    {
    }
    explicit Vec (double both)
        : v (_mm_set1_pd (both))
    {
    }
    // Unaligned access: p needs no 16-byte alignment, but two doubles must be there.
    static Vec load (const double* p) { return Vec (_mm_loadu_pd (p)); }
    void store (double* p) const { _mm_storeu_pd (p, v); }
};

inline Vec operator+ (Vec a, Vec b)
{
    return Vec (_mm_add_pd (a.v, b.v));
}
inline Vec operator- (Vec a, Vec b)
{
    return Vec (_mm_sub_pd (a.v, b.v));
}
inline Vec operator* (Vec a, Vec b)
{
    return Vec (_mm_mul_pd (a.v, b.v));
}
inline Vec operator/ (Vec a, Vec b)
{
    return Vec (_mm_div_pd (a.v, b.v));
}
inline Vec::Mask operator> (Vec a, Vec b)
{
    // An ordered compare: a lane holding a NaN gives false.
    return { _mm_cmpgt_pd (a.v, b.v) };
}
inline Vec select (Vec::Mask m, Vec ifTrue, Vec ifFalse)
{
    // SSE2 has no blend instruction, so the mask keeps ifTrue's bits, its complement keeps
    // ifFalse's, and the two are joined.
    return Vec (_mm_or_pd (_mm_and_pd (m.bits, ifTrue.v), _mm_andnot_pd (m.bits, ifFalse.v)));
}
inline Vec sqrtOf (Vec a)
{
    return Vec (_mm_sqrt_pd (a.v));
}
// maxpd returns its second operand unless the first is greater: max (b, a) is (a < b ? b : a).
inline Vec maxOf (Vec a, Vec b)
{
    return Vec (_mm_max_pd (b.v, a.v));
}
inline Vec minOf (Vec a, Vec b)
{
    // Operands swapped as in maxOf: a tie or a NaN in either gives a.
    return Vec (_mm_min_pd (b.v, a.v));
}
inline unsigned lanesBeyond (Vec x, double knee)
{
    // -0.0 has only the sign bit set, so this clears the sign and leaves the magnitude.
    const __m128d magnitude = _mm_andnot_pd (_mm_set1_pd (-0.0), x.v);
    // Bit i stands for lane i: magnitudes { 0.5, 3.0 } with a knee of 1.0 give 2. "Not less or
    // equal" also counts a NaN as beyond.
    return unsigned (_mm_movemask_pd (_mm_cmpnle_pd (magnitude, _mm_set1_pd (knee))));
}

#else

struct Vec
{
    static constexpr int width = 1;
    using Mask = bool;

    double v;

    explicit Vec (double value)
        : v (value)
    {
    }
    static Vec load (const double* p) { return Vec (*p); }
    void store (double* p) const { *p = v; }
};

inline Vec operator+ (Vec a, Vec b)
{
    return Vec (a.v + b.v);
}
inline Vec operator- (Vec a, Vec b)
{
    return Vec (a.v - b.v);
}
inline Vec operator* (Vec a, Vec b)
{
    return Vec (a.v * b.v);
}
inline Vec operator/ (Vec a, Vec b)
{
    return Vec (a.v / b.v);
}
inline bool operator> (Vec a, Vec b)
{
    return a.v > b.v;
}
inline Vec select (bool m, Vec ifTrue, Vec ifFalse)
{
    return m ? ifTrue : ifFalse;
}
inline Vec sqrtOf (Vec a)
{
    return Vec (std::sqrt (a.v));
}
inline Vec maxOf (Vec a, Vec b)
{
    // The same choice as the SSE2 version, a on a tie or a NaN; std::max (b, a) would return b on
    // a tie.
    return a.v < b.v ? b : a;
}
inline Vec minOf (Vec a, Vec b)
{
    return b.v < a.v ? b : a;
}
inline unsigned lanesBeyond (Vec x, double knee)
{
    // Tested as "not within", so a NaN gives 1.
    return std::abs (x.v) <= knee ? 0u : 1u;
}

#endif

#include "dsp/simd/VectorKernelBody.h"

// Filled by position, so the order must match the members of VectorKernels.
const VectorKernels kernels { upsampleInLanePairs,    downsampleInLanePairs, trackBandsInLanePairs, sumHarmonicsInLanePairs,
                              envelopeFromMeanSquare, shapeBandHarmonics,    plateCeilingAndMix };

} // namespace

const VectorKernels& sse2Kernels()
{
    return kernels;
}

} // namespace velloran::dsp
