// Plays a steady 440 Hz tone through every factory voicing and prints the level of
// each harmonic order as measured in the output, next to what the editor's
// readout predicts for the same settings.

#include "ToneAnalysis.h"
#include "dsp/VelloranEngine.h"

#include <cstdio>
#include <vector>

int main()
{
    using velloran::dsp::VelloranEngine;
    namespace analysis = velloran::analysis;

    constexpr double sampleRate = 48000.0, frequency = 440.0, amplitude = 0.5;
    // Two seconds pass before the measured half second, so the start of the tone stays out of the
    // result.
    constexpr size_t settle = 96000, window = 24000; // the window holds 220 whole cycles

    std::printf ("Velloran engine: harmonics of a %.0f Hz tone at %.1f peak, %g kHz, measured / predicted (%% of fundamental)\n\n", frequency, amplitude,
                 sampleRate / 1000.0);
    std::printf ("%-34s %13s %13s %13s %13s %15s\n", "voicing", "H2", "H3", "H4", "H5", "THD");

    for (const auto& preset : VelloranEngine::getFactoryPresets())
    {
        // A fresh engine for each voicing, so no filter or smoothing state carries over from the
        // one before.
        VelloranEngine engine;
        engine.setParameters (preset.parameters);
        engine.prepare (sampleRate, 512, 1);

        auto audio = analysis::makeSine (settle + window, frequency, amplitude, sampleRate);
        // No block is longer than the 512 samples given to prepare(). The 120000 samples make 234
        // full blocks and a last one of 192.
        for (size_t start = 0; start < audio.size(); start += 512)
            engine.processMono (audio.data() + start, int (std::min<size_t> (512, audio.size() - start)));

        const double fundamental = analysis::measureTone (audio, settle, window, frequency, sampleRate).amplitude;
        const auto readout = VelloranEngine::computeHarmonicReadout (preset.parameters);
        // Indexed by order - 2. These are fractions, printed times 100, while thdPercent is
        // already a percentage.
        const float predicted[] = { readout.h2, readout.h3, readout.h4, readout.h5 };

        std::printf ("%-34s", preset.name);
        double distortionPower = 0.0;
        for (int order = 2; order <= 5; ++order)
        {
            const double level = analysis::measureTone (audio, settle, window, frequency * order, sampleRate).amplitude / fundamental;
            // The ratios add as powers: 3 % of H2 and 4 % of H3 alone would give a THD of 5 %.
            // Orders above 5 are not counted in the measured figure.
            distortionPower += level * level;
            std::printf (" %6.2f/%6.2f", 100.0 * level, 100.0 * predicted[order - 2]);
        }
        std::printf (" %7.2f/%6.2f%%\n", 100.0 * std::sqrt (distortionPower), double (readout.thdPercent));
    }

    std::printf ("\nMeasured levels include the 4.2 kHz harmonic smoothing and the tube EQ, which the prediction leaves out.\n");
    return 0;
}
