/*
 * Builds the text of the demo's report. It measures the amplitude at the tone's frequency and at
 * two to five times that frequency in the rendered audio, divides each by the fundamental, and
 * sets the results beside the engine's own prediction for the same settings. The text grows line
 * by line through line(), and levelText() gives the measured and predicted columns the same form.
 */
#include "HarmonicReport.h"

#include "ToneAnalysis.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>

namespace velloran::render
{

namespace
{
namespace analysis = velloran::analysis;

// Formats as printf does and adds the line break, so a format that ends in one itself leaves a
// blank line. Text past 255 characters is cut off, which is why the settings' name, of any length,
// is appended without it.
std::string line (const char* format, ...)
{
    char text[256];
    va_list arguments;
    va_start (arguments, format);
    std::vsnprintf (text, sizeof (text), format, arguments);
    va_end (arguments);
    return std::string (text) + "\n";
}

std::string onOff (bool on)
{
    return on ? "on" : "off";
}

// A level relative to the fundamental as percent and decibels; nothing below -120 dB is shown.
std::string levelText (double ratio)
{
    // Both forms come to 20 characters, the width of the headings' columns; a ratio of 0.01 shows
    // as 1.000%.
    char text[64];
    if (ratio < 1.0e-6)
        std::snprintf (text, sizeof (text), "%9s %10s", "0%", "< -120 dB");
    else
        std::snprintf (text, sizeof (text), "%8.3f%% %7.1f dB", 100.0 * ratio, analysis::toDecibels (ratio));
    return text;
}
}

std::string formatHarmonicReport (const juce::AudioBuffer<float>& rendered, const DemoSignal& demo, const dsp::TubeParameters& settings,
                                  const std::string& settingsName)
{
    // Just the first channel is measured, and `rendered` must reach at least to measureStart +
    // measureLength.
    const auto* left = rendered.getReadPointer (0, demo.measureStart);
    const auto count = (size_t) demo.measureLength;
    const auto fundamental = analysis::measureTone (left, count, demo.toneFrequency, demo.sampleRate).amplitude;
    const auto readout = dsp::VelloranEngine::computeHarmonicReadout (settings);
    const double predicted[] = { readout.h2, readout.h3, readout.h4, readout.h5 };

    std::string report;
    report += "Velloran harmonic report: " + settingsName + "\n";
    report += line ("  drive %.3f  h2 %.3f  h3 %.3f  h4 %.3f  h5 %.3f  mix %.3f  trim %+.1f dB  warmth %.3f", (double) settings.drive, (double) settings.h2,
                    (double) settings.h3, (double) settings.h4, (double) settings.h5, (double) settings.mix, (double) settings.outputGainDb,
                    (double) settings.warmth);
    report += "  tube EQ " + onOff (settings.tubeEq) + ", auto-gain " + onOff (settings.autoGain) + ", 4x " + onOff (settings.oversample4x) + ", anti-IMD " +
        onOff (settings.antiImd) + ", power " + onOff (! settings.powerOff) + "\n";
    report += line ("  steady %.0f Hz tone at %.1f dBFS, %.0f kHz; fundamental out at %.1f dBFS\n", demo.toneFrequency,
                    analysis::toDecibels (demo.toneAmplitude), demo.sampleRate / 1000.0, analysis::toDecibels (fundamental));
    report += line ("  %-6s %20s   %20s", "order", "measured", "predicted");

    double distortionPower = 0.0;
    for (int order = 2; order <= 5; ++order)
    {
        // The floor keeps a silent render from dividing by zero.
        const auto level = analysis::measureTone (left, count, demo.toneFrequency * order, demo.sampleRate).amplitude / std::max (fundamental, 1.0e-30);
        const auto expected = predicted[order - 2];
        // Harmonics add up as powers: ratios of 0.03 and 0.04 alone give a THD of 5%, the root of
        // 0.0025.
        distortionPower += level * level;
        report += line ("  H%-5d %s   %s", order, levelText (level).c_str(), levelText (expected).c_str());
    }

    report += line ("  %-6s %8.3f%% %10s   %8.3f%%", "THD", 100.0 * std::sqrt (distortionPower), "", (double) readout.thdPercent);
    report += "\n  Levels are relative to the fundamental. The prediction is the static law at full scale;\n"
              "  the measurement includes the envelope, the 4.2 kHz harmonic smoothing and the tube EQ.\n";
    return report;
}

} // namespace velloran::render
