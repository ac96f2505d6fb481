#pragma once

// After the audio stops, the decaying tails (the oversampler's allpasses, the
// squared terms of quiet bands, the DC blockers, the band split, the harmonic
// smoothing, the EQ, the envelopes) sink below double's normal range, where
// x86 arithmetic runs several times slower. The engine flushes results that
// small to zero while it processes (FTZ). That never changes an audio bit:
// the audio is zeroed below 1e-20 anyway, every division is by an envelope
// held at 1e-6 or more, and a deviation below 2^-1022 vanishes in the first
// sum with a sample of any audible size.
//
// The taps are another matter: a tap is a float of the same tiny values, so
// its sign of zero follows the sign of a subnormal double. While taps are
// wanted the engine flushes only if the caller does (the editor shows them;
// a host that flushes has asked for it), so that without the caller's FTZ the
// taps keep every bit.
//
// Operands are never treated as zero (DAZ is cleared for the call): a
// subnormal float input is a normal double and must stay one.
// x86-64 only; elsewhere this does nothing.

#if defined(__x86_64__) || defined(_M_X64)
#include <xmmintrin.h>
#define VELLORAN_HAS_MXCSR 1
#else
#define VELLORAN_HAS_MXCSR 0
#endif

namespace velloran::dsp
{

class ScopedFlushToZero
{
public:
#if VELLORAN_HAS_MXCSR
    // flush: results below the normal range become zero; otherwise the caller's choice stands.
    explicit ScopedFlushToZero (bool flush) noexcept
        : callerMode (_mm_getcsr()),
          mode ((callerMode & ~denormalsAreZero) | (flush ? flushToZero : 0u))
    {
        if (mode != callerMode)
            _mm_setcsr (mode);
    }

    ~ScopedFlushToZero()
    {
        if (mode != callerMode)
            _mm_setcsr (callerMode);
    }
#else
    explicit ScopedFlushToZero (bool) noexcept {}
#endif

    ScopedFlushToZero (const ScopedFlushToZero&) = delete;
    ScopedFlushToZero& operator= (const ScopedFlushToZero&) = delete;

private:
#if VELLORAN_HAS_MXCSR
    static constexpr unsigned flushToZero = 0x8000u;
    static constexpr unsigned denormalsAreZero = 0x0040u;
    unsigned callerMode, mode;
#endif
};

} // namespace velloran::dsp
