// The kernels with eight doubles per vector (AVX-512F processors). Compiled
// for that instruction set by a target pragma and only chosen at run time
// when the CPU has it. No fused operations are written, and contraction is
// off for the whole project.

#include "dsp/simd/VectorKernels.h"
#include "dsp/simd/VectorKernelTargets.h"

#if VELLORAN_X86_KERNEL_TARGETS

#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx512f,avx512vl"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl")
// GCC 12's AVX-512 intrinsics fill unused operands with _mm512_undefined_pd, which -Wall reports.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include <immintrin.h>

namespace velloran::dsp
{
namespace
{

struct Vec
{
    static constexpr int width = 8;
    struct Mask
    {
        __mmask8 bits;
    };

    __m512d v;

    explicit Vec (__m512d raw)
        : v (raw)
    {
    }
    explicit Vec (double all)
        : v (_mm512_set1_pd (all))
    {
    }
    static Vec load (const double* p) { return Vec (_mm512_loadu_pd (p)); }
    void store (double* p) const { _mm512_storeu_pd (p, v); }
};

inline Vec operator+ (Vec a, Vec b)
{
    return Vec (_mm512_add_pd (a.v, b.v));
}
inline Vec operator- (Vec a, Vec b)
{
    return Vec (_mm512_sub_pd (a.v, b.v));
}
inline Vec operator* (Vec a, Vec b)
{
    return Vec (_mm512_mul_pd (a.v, b.v));
}
inline Vec operator/ (Vec a, Vec b)
{
    return Vec (_mm512_div_pd (a.v, b.v));
}
inline Vec::Mask operator> (Vec a, Vec b)
{
    return { _mm512_cmp_pd_mask (a.v, b.v, _CMP_GT_OQ) };
}
inline Vec select (Vec::Mask m, Vec ifTrue, Vec ifFalse)
{
    return Vec (_mm512_mask_blend_pd (m.bits, ifFalse.v, ifTrue.v));
}
inline Vec sqrtOf (Vec a)
{
    return Vec (_mm512_sqrt_pd (a.v));
}
// maxpd returns its second operand unless the first is greater: max (b, a) is (a < b ? b : a).
inline Vec maxOf (Vec a, Vec b)
{
    return Vec (_mm512_max_pd (b.v, a.v));
}
inline Vec minOf (Vec a, Vec b)
{
    return Vec (_mm512_min_pd (b.v, a.v));
}
inline unsigned lanesBeyond (Vec x, double knee)
{
    return unsigned (_mm512_cmp_pd_mask (_mm512_abs_pd (x.v), _mm512_set1_pd (knee), _CMP_NLE_UQ));
}

#include "dsp/simd/VectorKernelBody.h"

// The recursions fill four lanes (two filters of a pair); AVX-512 gives them more registers.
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
const VectorKernels* avx512Kernels()
{
    return &kernels;
}
}

#else

namespace velloran::dsp
{
const VectorKernels* avx512Kernels()
{
    return nullptr;
}
}

#endif
