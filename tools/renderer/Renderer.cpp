/*
 * Turns a parsed command line into one of four actions: help, version, a demo with a harmonic
 * report, or a file render. Both renders apply the settings to a new processor, prepare it for the
 * audio's channels and rate, run it through the render loop and warn if a fixed-point output
 * clipped. The demo is rendered in memory, while a file is streamed from reader to writer.
 * Failures travel as exceptions to runRenderer, which turns them into a line on the error stream
 * and an exit code.
 */
#include "Renderer.h"

#include "AudioFileIO.h"
#include "CommandLine.h"
#include "DemoSignal.h"
#include "HarmonicReport.h"
#include "ProcessorSettings.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include "RenderLoop.h"
#include "parameters/ParameterText.h"

#include <cmath>
#include <optional>

namespace velloran::render
{

namespace
{
std::string describeSettings (VelloranAudioProcessor& processor, const RenderOptions& options)
{
    auto name = processor.getProgramName (processor.getCurrentProgram()).toStdString();
    // An empty program name is reported as "custom"; the suffix below is added to either kind of
    // name.
    if (name.empty())
        name = "custom";
    if (! options.settings.empty())
        name += " (with --set changes)";
    return name;
}

void showHelp (std::ostream& out)
{
    out << helpText();

    // Needed only for the program names; the parameter lines come from the static table.
    VelloranAudioProcessor processor;
    out << "\nParameters (--set ID=VALUE):\n";
    for (const auto& definition : parameterTable)
        out << "  " << definition.id << " (" << definition.name << ", "
            << (definition.kind == ParameterKind::onOff
                    ? juce::String ("on or off")
                    : parameterText::toText (definition.kind, definition.minimum) + " to " + parameterText::toText (definition.kind, definition.maximum))
            << ", default " << parameterText::toText (definition.kind, definition.defaultValue) << ")\n";

    out << "\nPrograms (--preset):\n";
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        out << "  " << i << "  " << processor.getProgramName (i) << "\n";
}

std::string formatSeconds (juce::int64 frames, double sampleRate)
{
    return juce::String ((double) frames / sampleRate, 2).toStdString() + " s";
}

// The output trim is the last, linear stage: this much lower, the same render
// stays below full scale.
std::optional<float> outputGainBelowFullScale (VelloranAudioProcessor& processor, float peak)
{
    auto* trim = processor.getParameterTree().getParameter (idOf (Parameter::outputGain));
    const auto& range = trim->getNormalisableRange();
    // The excess is rounded up to a tenth of a dB, plus one more tenth. A peak of 1.2 is 1.58 dB
    // over, which gives 1.6 + 0.1 = 1.7; with the trim at 0 the suggestion is -1.7.
    const auto overDb = std::ceil (juce::Decibels::gainToDecibels (peak) * 10.0f) / 10.0f + 0.1f;
    // Rounded to a tenth because the warning prints one decimal. This can raise the value by 0.05
    // dB at most, which the extra tenth above covers.
    const auto lowered = std::round ((trim->convertFrom0to1 (trim->getValue()) - overDb) * 10.0f) / 10.0f;

    // The trim cannot go that low, so the warning leaves out the --set advice and offers only the
    // float format.
    if (lowered < range.start)
        return std::nullopt;
    return lowered;
}

// A fixed-point file cannot hold what lies past full scale: say how much was
// lost and how to keep it.
void warnIfClipped (VelloranAudioProcessor& processor, const AudioFileWriter& writer, const std::string& path, std::ostream& err)
{
    const auto& level = writer.getLevel();
    if (! writer.isFixedPoint() || level.samplesOverFullScale == 0)
        return;

    // The sign is added by hand for positive values, since the number's own text carries only a
    // minus.
    const auto peakDb = juce::Decibels::gainToDecibels (level.peak);
    err << "velloran-render: warning: '" << path << "' clips: peak " << (peakDb > 0.0f ? "+" : "") << juce::String (peakDb, 2) << " dBFS, "
        << level.samplesOverFullScale << " samples past full scale; ";

    if (const auto lowered = outputGainBelowFullScale (processor, level.peak))
        err << "--set outputGain=" << juce::String (*lowered, 1) << " keeps it below, ";

    err << "--bits 32f keeps the peaks in a float WAV\n";
}

void renderDemo (const RenderOptions& options, std::ostream& out, std::ostream& err)
{
    // The demo has no input file whose format could be matched, so "same as input" becomes 24
    // bits.
    const auto bits = options.bits == OutputBits::sameAsInput ? OutputBits::int24 : options.bits;
    // Checked before any rendering, so that an unusable path or format is refused at once.
    if (! options.outputPath.empty())
        checkOutputFormat (options.outputPath, bits);

    VelloranAudioProcessor processor;
    applySettings (processor, options);

    auto demo = makeDemoSignal();
    prepareProcessor (processor, demo.audio.getNumChannels(), demo.sampleRate, options.blockSize);

    // A copy, because the render overwrites its buffer and the report is given the untouched demo
    // as well as the result.
    auto rendered = demo.audio;
    renderThroughProcessor (processor, rendered, options.blockSize, options.compensateLatency);

    // The file is optional in a demo; the report below is printed either way.
    if (! options.outputPath.empty())
    {
        AudioFileWriter writer (options.outputPath, rendered.getNumChannels(), demo.sampleRate, bits);
        writer.write (rendered, 0, rendered.getNumSamples());
        writer.finish();
        warnIfClipped (processor, writer, options.outputPath, err);
        out << "Wrote the demo (" << juce::String (rendered.getNumSamples() / demo.sampleRate, 2) << " s, stereo, 48 kHz) to " << options.outputPath << "\n\n";
    }

    out << formatHarmonicReport (rendered, demo, processor.snapshotParameters(), describeSettings (processor, options));
}

void renderFile (const RenderOptions& options, std::ostream& err)
{
    // The input is still being read while the output is written, so the two paths must not name
    // the same file. This comes before either is opened.
    if (isSameFile (options.inputPath, options.outputPath))
        throw usageError ("the output '" + options.outputPath + "' is the input file; choose another path");

    // Settings before the input: a typo in a parameter should not wait for a long read.
    VelloranAudioProcessor processor;
    applySettings (processor, options);

    AudioFileReader input (options.inputPath);
    // Needs the opened input: its bit depth and sample type decide what "same as input" means.
    const auto bits = resolveOutputBits (options.bits, input.getBitsPerSample(), input.isFloat());
    AudioFileWriter output (options.outputPath, input.getNumChannels(), input.getSampleRate(), bits);

    // Set before prepare, which settles it: the file is in delta from its first sample.
    processor.setDeltaMonitorOn (options.delta);
    prepareProcessor (processor, input.getNumChannels(), input.getSampleRate(), options.blockSize);
    // Both callbacks refer to the local reader and writer, which outlive the call. The length from
    // the reader only feeds the progress and the bar; the real end is the first short read.
    renderStream (
        processor, input.getNumChannels(), [&] (juce::AudioBuffer<float>& into, int count) { return input.read (into, count); },
        [&] (const juce::AudioBuffer<float>& from, int start, int count) { output.write (from, start, count); }, options.blockSize, options.compensateLatency,
        input.getLength(), makeProgressBar ((double) input.getLength() / input.getSampleRate()));

    output.finish();

    // A truncated input is a warning and not an error: the output is finished, as long as the
    // audio that was found, and the exit code stays 0.
    if (input.endedEarly())
        err << "velloran-render: warning: '" << options.inputPath << "' ends early: its header promises "
            << formatSeconds (input.getLengthInHeader(), input.getSampleRate()) << " but it holds "
            << formatSeconds (input.getFramesRead(), input.getSampleRate()) << " of audio; the output has those "
            << formatSeconds (input.getFramesRead(), input.getSampleRate()) << "\n";

    warnIfClipped (processor, output, options.outputPath, err);
}
}

int runRenderer (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    try
    {
        // Parsed inside the try block, so that a usage error becomes a message and exit code 2
        // like any other RenderError.
        const auto options = parseCommandLine (arguments);

        // The order decides when several are given: help wins over version, and version over the
        // demo.
        if (options.showHelp)
            showHelp (out);
        else if (options.showVersion)
            out << "velloran-render " << VELLORAN_VERSION << "\n";
        else if (options.demo)
            renderDemo (options, out, err);
        else
            renderFile (options, err);

        return exitOk;
    }
    catch (const RenderError& error)
    {
        err << "velloran-render: " << error.what() << "\n";
        return error.exitCode;
    }
    catch (const std::exception& error)
    {
        err << "velloran-render: " << error.what() << "\n";
        return exitFailure;
    }
}

} // namespace velloran::render
