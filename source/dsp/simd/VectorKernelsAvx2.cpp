// The kernels with four doubles per vector (AVX2 processors). Compiled for
// that instruction set by a target pragma, so the rest of the engine stays
// baseline code; only chosen at run time when the CPU has it. No FMA: it is
// not part of this target, and contraction is off for the whole project.

#include "dsp/simd/VectorKernels.h"
#include "dsp/simd/VectorKernelTargets.h"

#if VELLORAN_X86_KERNEL_TARGETS

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif

#include <immintrin.h>

namespace velloran::dsp
{
namespace
{

struct Vec
{
    static constexpr int width = 4;
    struct Mask
    {
        __m256d bits;
    };

    __m256d v;

    explicit Vec (__m256d raw)
        : v (raw)
    {
    }
    explicit Vec (double all)
        : v (_mm256_set1_pd (all))
    {
    }
    static Vec load (const double* p) { return Vec (_mm256_loadu_pd (p)); }
    void store (double* p) const { _mm256_storeu_pd (p, v); }
};

inline Vec operator+ (Vec a, Vec b)
{
    return Vec (_mm256_add_pd (a.v, b.v));
}
inline Vec operator- (Vec a, Vec b)
{
    return Vec (_mm256_sub_pd (a.v, b.v));
}
inline Vec operator* (Vec a, Vec b)
{
    return Vec (_mm256_mul_pd (a.v, b.v));
}
inline Vec operator/ (Vec a, Vec b)
{
    return Vec (_mm256_div_pd (a.v, b.v));
}
inline Vec::Mask operator> (Vec a, Vec b)
{
    return { _mm256_cmp_pd (a.v, b.v, _CMP_GT_OQ) };
}
inline Vec select (Vec::Mask m, Vec ifTrue, Vec ifFalse)
{
    return Vec (_mm256_blendv_pd (ifFalse.v, ifTrue.v, m.bits));
}
inline Vec sqrtOf (Vec a)
{
    return Vec (_mm256_sqrt_pd (a.v));
}
// maxpd returns its second operand unless the first is greater: max (b, a) is (a < b ? b : a).
inline Vec maxOf (Vec a, Vec b)
{
    return Vec (_mm256_max_pd (b.v, a.v));
}
inline Vec minOf (Vec a, Vec b)
{
    return Vec (_mm256_min_pd (b.v, a.v));
}
inline unsigned lanesBeyond (Vec x, double knee)
{
    const __m256d magnitude = _mm256_andnot_pd (_mm256_set1_pd (-0.0), x.v);
    return unsigned (_mm256_movemask_pd (_mm256_cmp_pd (magnitude, _mm256_set1_pd (knee), _CMP_NLE_UQ)));
}

#include "dsp/simd/VectorKernelBody.h"

#include "dsp/simd/PairedRecursionBody.h"

const VectorKernels kernels { upsample, downsample, trackBands, sumHarmonics, envelopeFromMeanSquare, shapeBandHarmonics, plateCeilingAndMix };

} // namespace
} // namespace velloran::dsp

#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

namespace velloran::dsp
{
// Baseline code, so that asking for the table is safe on any CPU.
const VectorKernels* avx2Kernels()
{
    return &kernels;
}
}

#else

namespace velloran::dsp
{
const VectorKernels* avx2Kernels()
{
    return nullptr;
}
}

#endif
