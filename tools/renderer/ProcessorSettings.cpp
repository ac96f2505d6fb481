/*
 * Brings a processor to the state the command line asks for and prepares it for rendering.
 * applySettings() works from the broadest source to the narrowest, so that a preset overrides the
 * saved state and each --set overrides both. Files are checked for their kind before they are
 * opened, and whatever the processor would turn down is raised as an error that quotes what the
 * user typed. Mistakes in a --set are thrown as usage errors, and unreadable state or preset files
 * as plain RenderErrors.
 */
#include "ProcessorSettings.h"

#include "FileKind.h"
#include "ProgramLookup.h"
#include "RenderError.h"
#include "parameters/ParameterText.h"
#include "state/StateBlockGuard.h"
#include "settings/UserPresetStore.h"

namespace velloran::render
{

namespace
{
juce::File fileFromCommandLine (const std::string& path)
{
    // A relative path is resolved against the working directory; getChildFile() takes an absolute
    // path as it is.
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

std::string parameterIds (VelloranAudioProcessor& processor)
{
    std::string list;
    // An ID belongs to the ranged parameters, so a parameter of another kind is left out of the
    // list.
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            list += (list.empty() ? "" : ", ") + ranged->getParameterID().toStdString();
    return list;
}

// A FIFO or a device would block or never end; only regular files are read.
void requireRegularFile (const juce::File& file, const std::string& what)
{
    if (const auto why = whyNotARegularFile (file); ! why.empty())
        throw RenderError ("cannot read " + what + ": " + why);
}

void loadState (VelloranAudioProcessor& processor, const std::string& path)
{
    const auto file = fileFromCommandLine (path);
    juce::MemoryBlock block;

    // Comes before the size and the contents are looked at. A path with nothing there passes this
    // check and is caught by existsAsFile() below.
    requireRegularFile (file, "state file '" + path + "'");

    // Not read at all when larger than any state the plug-in takes: the
    // magic and length, the text, its zero.
    if (file.getSize() > (juce::int64) (stateLimits::maximumBytes + 9))
        throw RenderError ("'" + path + "' is not a Velloran saved state: it is larger than " + std::to_string (stateLimits::maximumBytes / (1024 * 1024)) +
                           " MB");

    if (! file.existsAsFile() || ! file.loadFileAsData (block))
        throw RenderError ("cannot read state file '" + path + "'");

    // The processor ignores a block it does not recognise (and never parses
    // one that is unsafe to parse); the user should hear about it, and why.
    if (const auto why = whyStateTextIsRefused (block.getData(), (int) block.getSize()); ! why.empty())
        throw RenderError ("'" + path + "' is not a Velloran saved state: it " + why);
    if (! VelloranAudioProcessor::isRecognisedState (block.getData(), (int) block.getSize()))
        throw RenderError ("'" + path + "' is not a Velloran saved state");

    processor.setStateInformation (block.getData(), (int) block.getSize());
}

void loadPresetFile (VelloranAudioProcessor& processor, const juce::File& file, const std::string& shownAs)
{
    requireRegularFile (file, "preset '" + shownAs + "'");
    const auto problem = processor.loadPresetFile (file);
    if (problem.isNotEmpty())
        throw RenderError ("preset '" + shownAs + "' cannot be used: " + problem.toStdString());
}

// A factory program by index or whole name first, then a user preset by its
// whole name, then a factory program by a prefix of its name.
void applyPreset (VelloranAudioProcessor& processor, const std::string& text, const std::string& folder)
{
    // Collected in program order, so that a position in this list is also the program number
    // setCurrentProgram() expects.
    std::vector<std::string> names;
    for (int i = 0; i < processor.getNumPrograms(); ++i)
        names.push_back (processor.getProgramName (i).toStdString());

    if (const auto program = findProgramByIndexOrName (names, text))
    {
        processor.setCurrentProgram (*program);
        return;
    }

    const UserPresetStore store (folder.empty() ? UserPresetStore::defaultFolder() : fileFromCommandLine (folder));
    if (const auto userPreset = store.find (juce::String::fromUTF8 (text.c_str())))
    {
        loadPresetFile (processor, userPreset->file, text);
        return;
    }

    try
    {
        // The prefix match comes last so that it cannot hide a user preset: one named "300B" is
        // taken before a factory program whose name merely begins that way.
        processor.setCurrentProgram (findProgram (names, text));
    }
    catch (const RenderError& error)
    {
        // Adds the folder that was searched and passes the exit code on, so the program's exit
        // status stays that of the first error.
        throw RenderError (error.what() + std::string ("; no user preset of that name in '") + store.getFolder().getFullPathName().toStdString() + "' either",
                           error.exitCode);
    }
}

// Ignores case, so "outputgain" finds outputGain. The result points into parameterTable and is
// null for an unknown ID. Callers go on with the definition's own spelling, which is the one the
// parameter tree is asked for.
const ParameterDefinition* findDefinition (const std::string& id)
{
    for (const auto& definition : parameterTable)
        if (juce::String (definition.id).equalsIgnoreCase (juce::String::fromUTF8 (id.c_str())))
            return &definition;
    return nullptr;
}

void applySetting (VelloranAudioProcessor& processor, const ParameterSetting& setting)
{
    const auto* definition = findDefinition (setting.id);

    if (definition == nullptr)
        throw usageError ("unknown parameter '" + setting.id + "' (known: " + parameterIds (processor) + ")");

    const auto text = juce::String::fromUTF8 (setting.text.c_str());
    const auto kind = definition->kind;

    // Tested before the conversion, so that text which is not a value is reported as such and not
    // as a number out of range.
    if (! parameterText::isReadable (kind, text))
        throw usageError (kind == ParameterKind::onOff
                              ? "switch '" + std::string (definition->id) + "' takes 0 or 1 (or on/off, yes/no, true/false), got '" + setting.text + "'"
                              : "value for '" + std::string (definition->id) + "' is not a number: '" + setting.text + "'");

    const auto value = parameterText::fromText (kind, text);

    // A value outside the range is refused, not clamped; the limits themselves are accepted. The
    // message writes the limits with toText(), in the parameter's own form.
    if (value < definition->minimum || value > definition->maximum)
        throw usageError ("'" + std::string (definition->id) + "' must lie between " + parameterText::toText (kind, definition->minimum).toStdString() +
                          " and " + parameterText::toText (kind, definition->maximum).toStdString() + ", got '" + setting.text + "'");

    // The pointer is used unchecked: each ID in parameterTable must also exist in the processor's
    // parameter tree.
    setAsGesture (*processor.getParameterTree().getParameter (definition->id), value);
}
}

void applySettings (VelloranAudioProcessor& processor, const RenderOptions& options)
{
    if (! options.statePath.empty())
        loadState (processor, options.statePath);

    if (! options.preset.empty())
        applyPreset (processor, options.preset, options.presetFolder);

    // parseCommandLine() refuses --preset together with --preset-file, so at most one of these two
    // steps runs for a command line.
    if (! options.presetFile.empty())
        loadPresetFile (processor, fileFromCommandLine (options.presetFile), options.presetFile);

    for (const auto& setting : options.settings)
        applySetting (processor, setting);
}

void prepareProcessor (VelloranAudioProcessor& processor, int numChannels, double sampleRate, int blockSize)
{
    const auto set = numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    // The count is tested first, so with three channels, for which `set` would be stereo, the
    // layout is never tried. A layout the processor turns down ends in the same error.
    if ((numChannels != 1 && numChannels != 2) || ! processor.setBusesLayout (layout))
        throw RenderError (std::to_string (numChannels) + " channels are not supported (mono or stereo only)");

    // The offline mode, rate and block size are set before prepareToPlay(), so that they already
    // hold when the processor prepares itself.
    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);
}

} // namespace velloran::render
