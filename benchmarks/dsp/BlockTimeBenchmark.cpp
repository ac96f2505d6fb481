// Worst-case block time: what one process() call (with the record handed over
// first, as the processor does) costs, block by block, with stereo blocks of 64
// and 512 samples at 48 kHz on the widest instruction set. Each block is timed
// with steady_clock into a preallocated list; the counters are its median,
// 99th and 99.9th percentiles and maximum, in microseconds.
//
// Each case runs five times. On a shared machine the tail catches other
// programs' time slices, so besides the usual aggregates every counter has
// its minimum over the runs: the run least disturbed.
//
//   steady     the first factory voicing throughout
//   automated  every parameter moves every block: the eight continuous ones to
//              new values, the switches flipping (4x stays on: see oversampling)
//   voicings   the next factory voicing every 50 blocks
//   oversampling  4x switched off and on every 50 blocks

#include "dsp/VelloranEngine.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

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
    voicings,
    oversampling
};

// xorshift64*, so every run moves the parameters the same way.
struct Random
{
    std::uint64_t state = 0x5eed0007;

    double uniform()
    {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return static_cast<double> ((state * 2685821657736338717ull) >> 11) * (1.0 / 9007199254740992.0);
    }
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
                current.antiImd = ! current.antiImd;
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
    Random random;
};

double percentile (const std::vector<double>& sorted, double fraction)
{
    const auto rank = static_cast<size_t> (std::ceil (fraction * double (sorted.size())));
    return sorted[std::clamp<size_t> (rank, 1, sorted.size()) - 1];
}

void blockTimes (benchmark::State& state, Scenario scenario)
{
    const int blockSize = int (state.range (0));
    const auto blockLength = static_cast<size_t> (blockSize);

    // One second of music-like sound (three partials under a slow swell, different per channel), played in a loop.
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

    Settings settings (scenario);
    VelloranEngine engine;
    engine.setParameters (settings.forBlock (0));
    engine.prepare (sampleRate, blockSize, 2);

    std::vector<float> left (blockLength), right (blockLength);
    float* channels[] = { left.data(), right.data() };
    int position = 0;
    int block = 0;
    const auto nextInput = [&]
    {
        std::copy_n (sourceLeft.begin() + position, blockSize, left.begin());
        std::copy_n (sourceRight.begin() + position, blockSize, right.begin());
        position = (position + blockSize) % sourceLength;
    };

    for (; block < warmUpBlocks; ++block)
    {
        nextInput();
        engine.setParameters (settings.forBlock (block));
        engine.process (channels, 2, blockSize, nullptr);
    }

    std::vector<double> micros;
    micros.reserve (size_t (state.max_iterations));
    using Clock = std::chrono::steady_clock;

    for (auto _ : state)
    {
        nextInput();
        const TubeParameters& p = settings.forBlock (block++);

        const auto start = Clock::now();
        engine.setParameters (p);
        engine.process (channels, 2, blockSize, nullptr);
        const auto end = Clock::now();

        micros.push_back (std::chrono::duration<double, std::micro> (end - start).count());
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }

    std::sort (micros.begin(), micros.end());
    state.counters["median_us"] = percentile (micros, 0.5);
    state.counters["p99_us"] = percentile (micros, 0.99);
    state.counters["p99.9_us"] = percentile (micros, 0.999);
    state.counters["max_us"] = micros.back();
    state.counters["budget_us"] = blockSize / sampleRate * 1.0e6;
    state.SetLabel (VelloranEngine::getInstructionSet() == velloran::dsp::InstructionSet::avx512     ? "avx512"
                        : VelloranEngine::getInstructionSet() == velloran::dsp::InstructionSet::avx2 ? "avx2"
                                                                                                     : "sse2");
}

void sizes (benchmark::internal::Benchmark* b)
{
    b->ArgName ("block")->Arg (64)->Arg (512)->Iterations (blocksTimed)->Unit (benchmark::kMicrosecond);
    b->Repetitions (5)->ReportAggregatesOnly (true);
    b->ComputeStatistics ("min", [] (const std::vector<double>& v) { return *std::min_element (v.begin(), v.end()); });
}

BENCHMARK_CAPTURE (blockTimes, steady, Scenario::steady)->Apply (sizes);
BENCHMARK_CAPTURE (blockTimes, automated, Scenario::automated)->Apply (sizes);
BENCHMARK_CAPTURE (blockTimes, voicings, Scenario::voicings)->Apply (sizes);
BENCHMARK_CAPTURE (blockTimes, oversampling, Scenario::oversampling)->Apply (sizes);

} // namespace

BENCHMARK_MAIN();
