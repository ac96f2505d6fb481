// Worst-case block time: what one process() call (with the record handed over
// first, as the processor does) costs, block by block, with stereo blocks of 64
// and 512 samples at 48 kHz on the widest instruction set. Each block is timed
// with steady_clock into a preallocated list; the counters are its median,
// 99th and 99.9th percentiles and maximum, in microseconds.
//
// On a shared machine the tail also catches other programs' time slices: the
// blocks during which the thread was switched out are left out of the
// figures (switched_out counts them), as an audio thread at real-time
// priority would have kept the processor. What remains still feels a busy
// machine (a neighbour on the same core), so each case runs three times and
// every counter has, besides the usual aggregates, its minimum over the
// runs; and the engine under test takes turns block by block with an engine
// on steady settings, so that median_vs_steady and p99.9_vs_steady compare
// the two under the same load. The target: no change costs a burst, so every
// changing case's p99.9_vs_steady, taken as its minimum over the runs (one
// run alone catches the machine's noise), stays at or below 1.04.
//
//   steady           the first factory voicing throughout
//   automated        every parameter moves every block: the eight continuous
//                    ones to new values, the five switches flipping
//   automatedFullWork  the same, but 4x and anti-IMD stay on (the most work a
//                    block can have), so that its tail compares with steady's
//   voicings         the next factory voicing every 50 blocks
//   oversampling     4x switched off and on every 50 blocks

#include "dsp/VelloranEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "XorshiftRandom.h"

#if defined(__linux__)
#include <sys/resource.h>
#endif

namespace
{

using velloran::dsp::TubeParameters;
using velloran::dsp::VelloranEngine;

constexpr double sampleRate = 48000.0;
constexpr int blocksTimed = 20000;
constexpr int warmUpBlocks = 500;
constexpr int blocksBetweenChanges = 50;

enum class Scenario
{
    steady,
    automated,
    automatedFullWork,
    voicings,
    oversampling
};

// The record for a block.
class Settings
{
public:
    explicit Settings (Scenario s)
        : scenario (s),
          current (VelloranEngine::getFactoryPresets()[0].parameters)
    {
    }

    const TubeParameters& forBlock (int block)
    {
        const auto& presets = VelloranEngine::getFactoryPresets();
        switch (scenario)
        {
            case Scenario::steady: break;
            case Scenario::automated:
            case Scenario::automatedFullWork:
            {
                // Steps of up to a tenth of the range, kept inside it.
                const auto move = [this] (float& value, float lower, float upper)
                {
                    const double step = (random.uniform() - 0.5) * 0.2 * double (upper - lower);
                    value = std::clamp (float (double (value) + step), lower, upper);
                };
                for (float* unit : { &current.drive, &current.h2, &current.h3, &current.h4, &current.h5, &current.mix, &current.warmth })
                    move (*unit, 0.0f, 1.0f);
                move (current.outputGainDb, -12.0f, 12.0f);
                current.tubeEq = ! current.tubeEq;
                current.autoGain = ! current.autoGain;
                current.powerOff = ! current.powerOff;
                if (scenario == Scenario::automated)
                {
                    current.antiImd = ! current.antiImd;
                    current.oversample4x = ! current.oversample4x;
                }
                break;
            }
            case Scenario::voicings: current = presets[size_t (block / blocksBetweenChanges) % presets.size()].parameters; break;
            case Scenario::oversampling: current.oversample4x = (block / blocksBetweenChanges) % 2 == 0; break;
        }
        return current;
    }

private:
    Scenario scenario;
    TubeParameters current;
    velloran::XorshiftRandom random { 0x5eed0007 }; // every run moves the parameters the same way
};

double percentile (const std::vector<double>& sorted, double fraction)
{
    const auto rank = static_cast<size_t> (std::ceil (fraction * double (sorted.size())));
    return sorted[std::clamp<size_t> (rank, 1, sorted.size()) - 1];
}

// Context switches of this thread so far (Linux), to tell the blocks other
// programs' time slices interrupted: an audio thread at real-time priority
// would not have lost the processor there.
long contextSwitches()
{
#if defined(__linux__) && defined(RUSAGE_THREAD)
    rusage usage {};
    getrusage (RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw + usage.ru_nivcsw;
#else
    return 0;
#endif
}

// An engine under a scenario's settings, and the time of each of its blocks
// that ran without a context switch.
struct TimedEngine
{
    Settings settings;
    VelloranEngine engine;
    std::vector<float> left, right;
    std::vector<double> micros;
    int interrupted = 0;

    TimedEngine (Scenario scenario, int blockSize, size_t blocks)
        : settings (scenario),
          left (size_t (blockSize)),
          right (size_t (blockSize))
    {
        engine.setParameters (settings.forBlock (0));
        engine.prepare (sampleRate, blockSize, 2);
        micros.reserve (blocks);
    }

    // Processes one block of the source; returns its time in microseconds,
    // or a negative number if the thread was switched out meanwhile.
    double run (int block, const float* sourceLeft, const float* sourceRight)
    {
        const int blockSize = int (left.size());
        std::copy_n (sourceLeft, blockSize, left.begin());
        std::copy_n (sourceRight, blockSize, right.begin());
        float* channels[] = { left.data(), right.data() };
        const TubeParameters& p = settings.forBlock (block);
        const long switchesBefore = contextSwitches();

        const auto start = std::chrono::steady_clock::now();
        engine.setParameters (p);
        engine.process (channels, 2, blockSize, nullptr);
        const auto end = std::chrono::steady_clock::now();

        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        const double micro = std::chrono::duration<double, std::micro> (end - start).count();
        return contextSwitches() == switchesBefore ? micro : -micro;
    }

    void keep (double micro)
    {
        if (micro >= 0.0)
            micros.push_back (micro);
        else
            ++interrupted;
    }
};

// The scenario's engine runs block by block in turn with a second engine on
// steady settings, fed the same sound, so that both see the same load on the
// machine; the *_vs_steady counters compare them.
void blockTimes (benchmark::State& state, Scenario scenario)
{
    const int blockSize = int (state.range (0));

    // One second of music-like sound (partials under a 3 Hz swell, different per channel), played in a loop.
    const int sourceLength = 48000 - 48000 % blockSize;
    const auto sourceSize = static_cast<size_t> (sourceLength);
    std::vector<float> sourceLeft (sourceSize), sourceRight (sourceSize);
    for (int i = 0; i < sourceLength; ++i)
    {
        const double t = i / sampleRate;
        const double swell = 0.5 + 0.4 * std::sin (6.283185307179586 * 3.0 * t);
        sourceLeft[size_t (i)] = float (swell * (0.5 * std::sin (6.283185307179586 * 220.0 * t) + 0.2 * std::sin (6.283185307179586 * 1760.0 * t)));
        sourceRight[size_t (i)] = float (swell * (0.4 * std::sin (6.283185307179586 * 330.0 * t) + 0.2 * std::sin (6.283185307179586 * 5000.0 * t)));
    }

    const auto blocks = static_cast<size_t> (state.max_iterations);
    TimedEngine measured (scenario, blockSize, blocks), steady (Scenario::steady, blockSize, blocks);
    int position = 0;
    int block = 0;
    const auto nextBlock = [&] (bool timed)
    {
        // Turn about, so neither engine always goes first.
        auto& first = block % 2 == 0 ? measured : steady;
        auto& second = block % 2 == 0 ? steady : measured;
        const double firstTime = first.run (block, sourceLeft.data() + position, sourceRight.data() + position);
        const double secondTime = second.run (block, sourceLeft.data() + position, sourceRight.data() + position);
        position = (position + blockSize) % sourceLength;
        ++block;
        if (! timed)
            return 0.0;
        first.keep (firstTime);
        second.keep (secondTime);
        return std::abs (&first == &measured ? firstTime : secondTime);
    };

    while (block < warmUpBlocks)
        nextBlock (false);

    for (auto _ : state)
        state.SetIterationTime (nextBlock (true) * 1.0e-6);

    for (auto* timed : { &measured, &steady })
        std::sort (timed->micros.begin(), timed->micros.end());
    const auto& m = measured.micros;
    state.counters["median_us"] = percentile (m, 0.5);
    state.counters["p99_us"] = percentile (m, 0.99);
    state.counters["p99.9_us"] = percentile (m, 0.999);
    state.counters["max_us"] = m.back();
    state.counters["median_vs_steady"] = percentile (m, 0.5) / percentile (steady.micros, 0.5);
    state.counters["p99.9_vs_steady"] = percentile (m, 0.999) / percentile (steady.micros, 0.999);
    state.counters["switched_out"] = measured.interrupted;
    state.SetLabel (VelloranEngine::getInstructionSet() == velloran::dsp::InstructionSet::avx512     ? "avx512"
                        : VelloranEngine::getInstructionSet() == velloran::dsp::InstructionSet::avx2 ? "avx2"
                                                                                                     : "sse2");
}

void sizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("block")->Arg (64)->Arg (512)->Iterations (blocksTimed)->UseManualTime()->Unit (benchmark::kMicrosecond);
    b->Repetitions (3)->ReportAggregatesOnly (true);
    b->ComputeStatistics ("min", [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); });
}

BENCHMARK_CAPTURE (blockTimes, steady, Scenario::steady)->Apply (sizes);
BENCHMARK_CAPTURE (blockTimes, automated, Scenario::automated)->Apply (sizes);
BENCHMARK_CAPTURE (blockTimes, automatedFullWork, Scenario::automatedFullWork)->Apply (sizes);
BENCHMARK_CAPTURE (blockTimes, voicings, Scenario::voicings)->Apply (sizes);
BENCHMARK_CAPTURE (blockTimes, oversampling, Scenario::oversampling)->Apply (sizes);

} // namespace

BENCHMARK_MAIN();
