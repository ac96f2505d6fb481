#pragma once

// Wider kernels are built only where the compiler can target them per function.
#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define VELLORAN_X86_KERNEL_TARGETS 1
#else
#define VELLORAN_X86_KERNEL_TARGETS 0
#endif

namespace velloran::dsp
{
struct VectorKernels;

const VectorKernels& sse2Kernels();
const VectorKernels* avx2Kernels();   // null where not built
const VectorKernels* avx512Kernels(); // null where not built

}
