// Engine throughput: stereo blocks at 48 kHz; the arguments are the block size
// and the vector instruction set (0 SSE2, 1 AVX2, 2 AVX-512; levels this CPU
// lacks are skipped). Reports nanoseconds per stereo sample and "x real time"
// (seconds of audio processed per second of CPU).

#include "dsp/VelloranEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

using velloran::dsp::InstructionSet;
using velloran::dsp::VelloranEngine;

constexpr double sampleRate = 48000.0;

// Shared body of the cases below, which differ only in the four flags. The flags override the
// first factory preset, and the block size and instruction set come from the benchmark's
// arguments.
void processStereo (benchmark::State& state, bool oversample4x, bool antiImd, bool withTaps = false, bool tubeEq = true)
{
    const int blockSize = int (state.range (0));
    const auto instructionSet = static_cast<InstructionSet> (state.range (1));
    // The set is chosen on the class, not on an engine, so it is forced before the engine below is
    // built and prepared. After a refusal the function must return without entering the timing
    // loop.
    if (! VelloranEngine::forceInstructionSet (instructionSet))
    {
        state.SkipWithError ("instruction set not available on this CPU");
        return;
    }

    auto p = VelloranEngine::getFactoryPresets()[0].parameters;
    p.oversample4x = oversample4x;
    p.antiImd = antiImd;
    p.tubeEq = tubeEq;

    VelloranEngine engine;
    // Set once, outside the loop, so the timing covers steady settings with no parameter handover.
    engine.setParameters (p);
    engine.prepare (sampleRate, blockSize, 2);

    // One second of a two-tone signal, played in a loop block by block.
    const int sourceLength = 48000 - 48000 % blockSize;
    const auto sourceSize = static_cast<size_t> (sourceLength);
    std::vector<float> sourceLeft (sourceSize), sourceRight (sourceSize);
    for (int i = 0; i < sourceLength; ++i)
    {
        sourceLeft[size_t (i)] = float (0.5 * std::sin (i * 2.0 * 3.14159265358979 * 220.0 / sampleRate));
        sourceRight[size_t (i)] = float (0.4 * std::sin (i * 2.0 * 3.14159265358979 * 1330.0 / sampleRate));
    }

    const auto blockLength = static_cast<size_t> (blockSize);
    std::vector<float> left (blockLength), right (blockLength);
    float* channels[] = { left.data(), right.data() };

    // As with the editor open: the clean share and each harmonic order.
    std::vector<std::vector<float>> tapStorage (5, std::vector<float> (blockLength));
    // These pointers reach into tapStorage, one block of floats each, so the vectors must keep
    // their size while the loop runs.
    velloran::dsp::HarmonicTapBuffers taps { tapStorage[0].data(), tapStorage[1].data(), tapStorage[2].data(), tapStorage[3].data(), tapStorage[4].data() };
    int position = 0;

    for (auto _ : state)
    {
        // The engine writes its output over left and right, so each pass needs fresh input. These
        // two copies are part of the measured time.
        std::copy_n (sourceLeft.begin() + position, blockSize, left.begin());
        std::copy_n (sourceRight.begin() + position, blockSize, right.begin());
        // sourceLength is a whole number of blocks, so position returns to exactly 0 and no copy
        // runs past the end: at 512 it is 47616, or 93 blocks.
        position = (position + blockSize) % sourceLength;

        engine.process (channels, 2, blockSize, withTaps ? &taps : nullptr);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    const double samples = double (state.iterations()) * blockSize;
    // The rate divides by the elapsed seconds and kInvert flips it, giving seconds per 1e-9
    // samples, which is nanoseconds per sample. With 512000 samples in 0.00512 s, 0.000512 /
    // 0.00512 = 0.1 inverts to 10 ns.
    state.counters["ns_per_stereo_sample"] = benchmark::Counter (samples * 1.0e-9, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["x_real_time"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
    // Puts back the widest set this CPU supports, since the forced choice would otherwise outlast
    // this run.
    VelloranEngine::forceInstructionSet (VelloranEngine::supportsInstructionSet (InstructionSet::avx512)     ? InstructionSet::avx512
                                             : VelloranEngine::supportsInstructionSet (InstructionSet::avx2) ? InstructionSet::avx2
                                                                                                             : InstructionSet::sse2);
}

// Every block size with every instruction set, widest first.
void blockSizes (benchmark::internal::Benchmark* b, std::initializer_list<int> sizes)
{
    // The names follow the order of Args below, which processStereo reads as range (0) and range
    // (1).
    b->ArgNames ({ "block", "isa" });
    for (int size : sizes)
        for (int isa : { 2, 1, 0 })
            b->Args ({ size, isa });
}

void BM_Default4xAntiImd (benchmark::State& s)
{
    processStereo (s, true, true);
}
void BM_Default4xAntiImdWithTaps (benchmark::State& s)
{
    processStereo (s, true, true, true);
}
void BM_4xFullBand (benchmark::State& s)
{
    processStereo (s, true, false);
}
void BM_HostRateAntiImd (benchmark::State& s)
{
    processStereo (s, false, true);
}
// withTaps has to be spelled out as false here to reach tubeEq, the last parameter.
void BM_HostRateTubeEqOff (benchmark::State& s)
{
    processStereo (s, false, true, false, false);
}

// Two sizes by three sets make six runs; the other cases run at 512 only.
BENCHMARK (BM_Default4xAntiImd)->Apply ([] (auto* b) { blockSizes (b, { 512, 64 }); }) -> Unit (benchmark::kMicrosecond);
BENCHMARK (BM_Default4xAntiImdWithTaps)->Apply ([] (auto* b) { blockSizes (b, { 512 }); }) -> Unit (benchmark::kMicrosecond);
BENCHMARK (BM_4xFullBand)->Apply ([] (auto* b) { blockSizes (b, { 512 }); }) -> Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HostRateAntiImd)->Apply ([] (auto* b) { blockSizes (b, { 512 }); }) -> Unit (benchmark::kMicrosecond);
BENCHMARK (BM_HostRateTubeEqOff)->Apply ([] (auto* b) { blockSizes (b, { 512 }); }) -> Unit (benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
