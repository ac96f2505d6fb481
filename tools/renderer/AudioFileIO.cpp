#include "AudioFileIO.h"

#include "RenderError.h"

#include <filesystem>
#include <memory>

namespace velloran::render
{

namespace
{
juce::File fileFor (const std::string& path)
{
    return juce::File::getCurrentWorkingDirectory().getChildFile (path);
}

juce::AudioFormatManager& formats()
{
    static juce::AudioFormatManager manager;
    if (manager.getNumKnownFormats() == 0)
        manager.registerBasicFormats();
    return manager;
}

const std::string formatNames = buildHasFlac ? "WAV, AIFF or FLAC" : "WAV or AIFF";

// Only the formats this tool promises, whatever else JUCE could read.
juce::AudioFormat* formatForExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension != ".wav" && extension != ".aif" && extension != ".aiff" && ! (buildHasFlac && extension == ".flac"))
        return nullptr;

    return formats().findFormatForFileExtension (extension);
}

int bitsOf (OutputBits bits)
{
    switch (bits)
    {
        case OutputBits::int16: return 16;
        case OutputBits::int24: return 24;
        case OutputBits::float32: return 32;
        case OutputBits::sameAsInput: break;
    }
    return 24;
}
}

AudioFileData readAudioFile (const std::string& path)
{
    const auto file = fileFor (path);

    if (! file.existsAsFile())
        throw RenderError ("input file '" + path + "' does not exist");

    if (formatForExtension (file) == nullptr)
        throw RenderError ("unsupported input format '" + path + "' (" + formatNames + ")");

    std::unique_ptr<juce::AudioFormatReader> reader (formats().createReaderFor (file));

    if (reader == nullptr)
        throw RenderError ("cannot read '" + path + "': not a readable " + formatNames + " file");

    if (reader->numChannels != 1 && reader->numChannels != 2)
        throw RenderError ("'" + path + "' has " + std::to_string (reader->numChannels) + " channels; only mono and stereo are supported");

    if (reader->lengthInSamples > std::numeric_limits<int>::max() - 1024 * 1024)
        throw RenderError ("'" + path + "' is too long");

    AudioFileData data;
    data.sampleRate = reader->sampleRate;
    data.bitsPerSample = (int) reader->bitsPerSample;
    data.isFloat = reader->usesFloatingPointData;
    const auto length = (int) reader->lengthInSamples;
    data.audio.setSize ((int) reader->numChannels, length);

    if (! reader->read (&data.audio, 0, length, 0, true, true))
        throw RenderError ("cannot read the audio of '" + path + "'");

    if (data.sampleRate <= 0.0)
        throw RenderError ("'" + path + "' has no valid sample rate");

    return data;
}

OutputBits resolveOutputBits (OutputBits requested, const AudioFileData& input)
{
    if (requested != OutputBits::sameAsInput)
        return requested;

    if (input.isFloat || input.bitsPerSample > 24)
        return OutputBits::float32;

    return input.bitsPerSample <= 16 ? OutputBits::int16 : OutputBits::int24;
}

void checkOutputFormat (const std::string& path, OutputBits bits)
{
    auto* format = formatForExtension (fileFor (path));

    if (format == nullptr)
        throw usageError ("unsupported output format '" + path + "' (use " + std::string (buildHasFlac ? ".wav, .aif, .aiff or .flac" : ".wav, .aif or .aiff") +
                          ")");

    if (! format->getPossibleBitDepths().contains (bitsOf (bits)))
        throw usageError (format->getFormatName().upToFirstOccurrenceOf (" ", false, false).toStdString() + " cannot hold " + std::to_string (bitsOf (bits)) +
                          (bits == OutputBits::float32 ? "-bit float" : "-bit") + " samples (use --bits 16 or 24, or a .wav output)");
}

void writeAudioFile (const std::string& path, const juce::AudioBuffer<float>& audio, double sampleRate, OutputBits bits)
{
    checkOutputFormat (path, bits);

    const auto target = fileFor (path);

    if (! target.getParentDirectory().isDirectory())
        throw RenderError ("cannot write '" + path + "': the folder does not exist");

    if (target.isDirectory())
        throw RenderError ("cannot write '" + path + "': it is a folder");

    // Deletes itself on every path out of here that does not reach the rename.
    juce::TemporaryFile temporary (target);
    auto stream = std::make_unique<juce::FileOutputStream> (temporary.getFile());

    if (! stream->openedOk())
        throw RenderError ("cannot write '" + path + "': " + stream->getStatus().getErrorMessage().toStdString());

    std::unique_ptr<juce::AudioFormatWriter> writer (
        formatForExtension (target)->createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), bitsOf (bits), {}, 0));

    if (writer == nullptr)
        throw RenderError ("cannot write '" + path + "' with " + std::to_string (audio.getNumChannels()) + " channels at " + std::to_string ((int) sampleRate) +
                           " Hz");

    stream.release(); // the writer owns it now

    if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
        throw RenderError ("cannot write '" + path + "': writing the audio failed");

    writer.reset(); // finishes the header and closes the file

    if (! temporary.overwriteTargetFileWithTemporary())
        throw RenderError ("cannot write '" + path + "': the finished file could not be moved into place");
}

bool isSameFile (const std::string& a, const std::string& b)
{
    std::error_code error;
    const auto first = std::filesystem::weakly_canonical (std::filesystem::absolute (a, error), error);
    const auto second = std::filesystem::weakly_canonical (std::filesystem::absolute (b, error), error);

    if (std::filesystem::equivalent (first, second, error))
        return true;

    return first == second;
}

} // namespace velloran::render
