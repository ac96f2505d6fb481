/*
 * Runs one second of a 0.5 amplitude sine through a loaded plug-in and prints its identity,
 * latency, tail and harmonic levels. The tone goes through in fixed blocks, the left output is
 * gathered into one long vector, and the second half of that is measured at the fundamental and at
 * four multiples of it. The instance is prepared first and released last, so it comes back
 * unprepared.
 */
#include "ToneReport.h"

#include "MessagePump.h"
#include "ToneAnalysis.h"

#include <iomanip>
#include <iostream>

namespace velloran::hostcheck
{

void printToneReport (const juce::PluginDescription& description, juce::AudioPluginInstance& instance)
{
    constexpr double sampleRate = 48000.0, frequency = 1000.0;
    constexpr int blockSize = 480, seconds = 1;

    instance.prepareToPlay (sampleRate, blockSize);
    const auto tone = analysis::makeSine ((size_t) sampleRate * seconds, frequency, 0.5, sampleRate);

    std::vector<float> left;
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    // Only whole blocks are fed: 48000 samples make exactly 100 blocks of 480, and a shorter
    // remainder would be left out.
    for (size_t start = 0; start + blockSize <= tone.size(); start += blockSize)
    {
        // processBlock writes its output over the input, so the tone is copied in afresh for each
        // block.
        for (int ch = 0; ch < 2; ++ch)
            block.copyFrom (ch, 0, tone.data() + start, blockSize);
        instance.processBlock (block, midi);
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    }

    // A VST3 host hears of the latency through a message from the plug-in.
    pumpMessagesUntil ([&] { return instance.getLatencySamples() > 0; });

    std::cout << "  " << description.pluginFormatName << ": " << description.name << " by " << description.manufacturerName
              << (description.version.isEmpty() ? juce::String() : ", version " + description.version) << "\n"
              << "    " << description.fileOrIdentifier << "\n"
              << "    latency " << instance.getLatencySamples() << " samples, tail " << instance.getTailLengthSeconds() << " s, " << instance.getNumPrograms()
              << " programs, " << instance.getParameters().size() << " parameters\n";

    // The last half second, a whole number of cycles.
    const auto start = left.size() / 2, count = left.size() / 2;
    const auto fundamental = analysis::measureTone (left, start, count, frequency, sampleRate).amplitude;
    double harmonicPower = 0.0;

    std::cout << "    1 kHz at -6 dBFS, default voicing: fundamental " << std::fixed << std::setprecision (1) << analysis::toDecibels (fundamental) << " dBFS";
    for (int order = 2; order <= 5; ++order)
    {
        const auto level = analysis::measureTone (left, start, count, frequency * order, sampleRate).amplitude;
        // Harmonics add as squares: levels of 0.03 and 0.04 against a fundamental of 1 give 0.05,
        // a THD of 5 %.
        harmonicPower += level * level;
        std::cout << ", H" << order << " " << analysis::toDecibels (level / fundamental) << " dB";
    }
    std::cout << std::setprecision (2) << ", THD " << 100.0 * std::sqrt (harmonicPower) / fundamental << " %\n" << std::defaultfloat;
    instance.releaseResources();
}

} // namespace velloran::hostcheck
