/*
 * Decides at run time which table of kernels the engine calls. A level is usable only when the CPU
 * reports it and its table was built; the widest usable one becomes the starting value of a single
 * atomic, which force() may replace and activeKernels() turns into a table.
 */
#include "dsp/NonlinearStage.h"
#include "dsp/simd/VectorKernels.h"
#include "dsp/simd/VectorKernelTargets.h"

#include <atomic>

namespace velloran::dsp
{

double softKneeElement (double x, double knee, double width)
{
    return detail::softKnee (x, knee, width);
}

namespace instructionSets
{
namespace
{
bool cpuHas (InstructionSet set)
{
#if VELLORAN_X86_KERNEL_TARGETS
    __builtin_cpu_init();
    switch (set)
    {
        case InstructionSet::sse2: return true;
        case InstructionSet::avx2: return __builtin_cpu_supports ("avx2") != 0;
        // Both flags are needed, because the 128- and 256-bit forms of AVX-512 instructions come
        // with VL, not F.
        case InstructionSet::avx512: return __builtin_cpu_supports ("avx512f") && __builtin_cpu_supports ("avx512vl");
    }
    return false;
#else
    return set == InstructionSet::sse2;
#endif
}

const VectorKernels* kernelsFor (InstructionSet set)
{
    switch (set)
    {
        case InstructionSet::sse2: return &sse2Kernels();
        case InstructionSet::avx2: return avx2Kernels();
        case InstructionSet::avx512: return avx512Kernels();
    }
    return nullptr;
}

InstructionSet detectBest()
{
    // Widest first, so the first supported level wins; SSE2 needs no test.
    for (auto set : { InstructionSet::avx512, InstructionSet::avx2 })
        if (isSupported (set))
            return set;
    return InstructionSet::sse2;
}

// Chosen once; a test may force another level between blocks.
std::atomic<InstructionSet>& current()
{
    static std::atomic<InstructionSet> set { best() };
    return set;
}
}

InstructionSet best()
{
    static const InstructionSet set = detectBest();
    return set;
}

bool isSupported (InstructionSet set)
{
    return cpuHas (set) && kernelsFor (set) != nullptr;
}

InstructionSet active()
{
    return current().load (std::memory_order_relaxed);
}

const VectorKernels& activeKernels()
{
    // Never null: the stored level came from best() or passed isSupported() in force().
    return *kernelsFor (active());
}

bool force (InstructionSet set)
{
    if (! isSupported (set))
        return false;
    current().store (set, std::memory_order_relaxed);
    return true;
}

} // namespace instructionSets
} // namespace velloran::dsp
