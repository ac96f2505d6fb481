#include "Renderer.h"

#include "AudioFileIO.h"
#include "CommandLine.h"
#include "DemoSignal.h"
#include "HarmonicReport.h"
#include "ProcessorSettings.h"
#include "ProgressBar.h"
#include "RenderError.h"
#include "RenderLoop.h"

namespace velloran::render
{

namespace
{
std::string describeSettings (VelloranAudioProcessor& processor, const RenderOptions& options)
{
    auto name = processor.getProgramName (processor.getCurrentProgram()).toStdString();
    if (name.empty())
        name = "custom";
    if (! options.settings.empty())
        name += " (with --set changes)";
    return name;
}

void showHelp (std::ostream& out)
{
    out << helpText();

    VelloranAudioProcessor processor;
    out << "\nParameters (--set ID=VALUE):\n";
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
        {
            const auto& range = ranged->getNormalisableRange();
            out << "  " << ranged->getParameterID() << " (" << ranged->getName (64) << ", "
                << (ranged->isBoolean() ? juce::String ("0 or 1") : juce::String (range.start) + " to " + juce::String (range.end)) << ", default "
                << juce::String (ranged->convertFrom0to1 (ranged->getDefaultValue())) << ")\n";
        }

    out << "\nPrograms (--preset):\n";
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        out << "  " << i << "  " << processor.getProgramName (i) << "\n";
}

void renderDemo (const RenderOptions& options, std::ostream& out)
{
    if (! options.outputPath.empty())
        checkOutputFormat (options.outputPath, options.bits == OutputBits::sameAsInput ? OutputBits::int24 : options.bits);

    VelloranAudioProcessor processor;
    applySettings (processor, options);

    auto demo = makeDemoSignal();
    prepareProcessor (processor, demo.audio.getNumChannels(), demo.sampleRate, options.blockSize);

    auto rendered = demo.audio;
    renderThroughProcessor (processor, rendered, options.blockSize, options.compensateLatency);

    if (! options.outputPath.empty())
    {
        writeAudioFile (options.outputPath, rendered, demo.sampleRate, options.bits == OutputBits::sameAsInput ? OutputBits::int24 : options.bits);
        out << "Wrote the demo (" << juce::String (rendered.getNumSamples() / demo.sampleRate, 2) << " s, stereo, 48 kHz) to " << options.outputPath << "\n\n";
    }

    out << formatHarmonicReport (rendered, demo, processor.snapshotParameters(), describeSettings (processor, options));
}

void renderFile (const RenderOptions& options)
{
    if (isSameFile (options.inputPath, options.outputPath))
        throw usageError ("the output '" + options.outputPath + "' is the input file; choose another path");

    // Settings before the input: a typo in a parameter should not wait for a long read.
    VelloranAudioProcessor processor;
    applySettings (processor, options);

    auto input = readAudioFile (options.inputPath);
    const auto bits = resolveOutputBits (options.bits, input);
    checkOutputFormat (options.outputPath, bits);

    // Set before prepare, which settles it: the file is in delta from its first sample.
    processor.setDeltaMonitorOn (options.delta);
    prepareProcessor (processor, input.audio.getNumChannels(), input.sampleRate, options.blockSize);
    renderThroughProcessor (processor, input.audio, options.blockSize, options.compensateLatency,
                            makeProgressBar (input.audio.getNumSamples() / input.sampleRate));

    writeAudioFile (options.outputPath, input.audio, input.sampleRate, bits);
}
}

int runRenderer (const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err)
{
    try
    {
        const auto options = parseCommandLine (arguments);

        if (options.showHelp)
            showHelp (out);
        else if (options.showVersion)
            out << "velloran-render " << VELLORAN_VERSION << "\n";
        else if (options.demo)
            renderDemo (options, out);
        else
            renderFile (options);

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
