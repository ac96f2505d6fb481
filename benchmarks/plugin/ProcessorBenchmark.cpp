// The whole processor against the engine alone: stereo blocks of 512 at
// 48 kHz, default voicing. "editor open" holds an analysis reader, so the
// processor asks the engine for its taps and fills the analysis ring (drained
// as the editor's timer would); "editor closed" does neither. Reports
// "x real time" (seconds of audio per second of CPU).

#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <optional>

namespace
{

constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

juce::AudioBuffer<float> makeSource()
{
    const int length = 48000 - 48000 % blockSize;
    juce::AudioBuffer<float> source (2, length);
    for (int i = 0; i < length; ++i)
    {
        source.setSample (0, i, (float) (0.5 * std::sin (i * 2.0 * juce::MathConstants<double>::pi * 220.0 / sampleRate)));
        source.setSample (1, i, (float) (0.4 * std::sin (i * 2.0 * juce::MathConstants<double>::pi * 1330.0 / sampleRate)));
    }
    return source;
}

void processorBlocks (benchmark::State& state, bool editorOpen)
{
    velloran::VelloranAudioProcessor processor;
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
    auto& analysis = processor.getAnalysis();
    std::optional<velloran::AudioAnalysis::Reader> reader;
    if (editorOpen)
        reader.emplace (analysis);

    const auto source = makeSource();
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int position = 0, blocks = 0;

    for (auto _ : state)
    {
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, source, ch, position, blockSize);
        position = (position + blockSize) % source.getNumSamples();
        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));

        if (editorOpen && ++blocks % 3 == 0) // the editor's 33 ms timer
            analysis.readFrames (velloran::AudioAnalysis::ringSize, [] (const velloran::AnalysisFrame&) {});
    }

    const double samples = double (state.iterations()) * blockSize;
    state.counters["x_real_time"] = benchmark::Counter (samples / sampleRate, benchmark::Counter::kIsRate);
}

void BM_ProcessorEditorOpen (benchmark::State& state)
{
    processorBlocks (state, true);
}
void BM_ProcessorEditorClosed (benchmark::State& state)
{
    processorBlocks (state, false);
}

BENCHMARK (BM_ProcessorEditorOpen)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_ProcessorEditorClosed)->Unit (benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
