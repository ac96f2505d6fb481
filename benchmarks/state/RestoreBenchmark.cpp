// How long restoring a saved state takes, for a real one and for the largest
// texts the plug-in still reads (tests/state/HostileStates.h), and for texts
// it refuses. Its target: any block that passes the checks restores in time
// linear in its size, 1 MB in under 50 ms (the `ms_per_MB` counter).

#include "HostileStates.h"
#include "PluginProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>
#include <vector>

namespace
{
std::vector<char> blockOf (const std::string& text)
{
    // The wrapping JUCE's copyXmlToBinary writes: magic, length, text, zero.
    const std::string wrapped = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + text;
    std::vector<char> bytes { 'V', 'C', '2', '!' };
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back ((char) ((wrapped.size() >> shift) & 0xff));
    bytes.insert (bytes.end(), wrapped.begin(), wrapped.end());
    bytes.push_back (0);
    return bytes;
}

void restore (benchmark::State& state, const std::vector<char>& block)
{
    velloran::VelloranAudioProcessor processor;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        processor.setStateInformation (block.data(), (int) block.size());
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;

    const auto megabytes = (double) block.size() / (1024.0 * 1024.0);
    state.counters["MB"] = megabytes;
    state.counters["ms_per_MB"] = elapsed.count() / ((double) state.iterations() * megabytes);
}

void registerRestores()
{
    velloran::VelloranAudioProcessor fresh;
    juce::MemoryBlock real;
    fresh.getStateInformation (real);
    const std::vector<char> realBlock (static_cast<const char*> (real.getData()), static_cast<const char*> (real.getData()) + real.getSize());
    benchmark::RegisterBenchmark ("restore/a real state", [realBlock] (benchmark::State& s) { restore (s, realBlock); });

    for (const auto& [kind, cases] : { std::pair { "taken", velloran::hostile::takenTexts() }, std::pair { "refused", velloran::hostile::refusedTexts() } })
        for (const auto& c : cases)
        {
            const auto block = blockOf (c.text);
            benchmark::RegisterBenchmark ((std::string ("restore/") + kind + "/" + c.name).c_str(), [block] (benchmark::State& s) { restore (s, block); })
                ->Unit (benchmark::kMillisecond);
        }
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    registerRestores();
    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
