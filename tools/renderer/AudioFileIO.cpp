/*
 * Reads audio through a checked header and a JUCE reader, handing out decoded chunks in whatever
 * block sizes the caller asks for, and writes through a temporary file that replaces the target
 * only at the end. A writer is constructed, written to any number of times, then finished once;
 * without that last call the target keeps its old content. The two whole-file functions drive
 * these classes over a single buffer, and failures come out as exceptions.
 */
#include "AudioFileIO.h"

#include "AudioFileHeader.h"
#include "FileKind.h"
#include "InterruptCleanup.h"
#include "RenderError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velloran::render
{

namespace
{
constexpr int chunkFrames = 16384;
// AudioBuffer counts samples in int; the limit is 2147483647 - 1048576 = 2146435071 frames, a
// little below what int can hold.
constexpr juce::int64 maximumUncheckedLength = std::numeric_limits<int>::max() - 1024 * 1024;

// juce::File needs an absolute path, so a relative one is resolved against the working directory;
// getChildFile returns an absolute path unchanged.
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

juce::AudioFormat& formatFor (AudioFileHeader::Format format)
{
    // Indexed by the enum's value, so the order must follow AudioFileHeader::Format: wav 0, aiff
    // 1, flac 2.
    const char* extensions[] = { ".wav", ".aiff", ".flac" };
    return *formats().findFormatForFileExtension (extensions[(int) format]);
}

// Only the formats this tool promises, whatever else JUCE could read.
juce::AudioFormat* formatForExtension (const juce::File& file)
{
    const auto extension = file.getFileExtension().toLowerCase();

    if (extension != ".wav" && extension != ".aif" && extension != ".aiff" && ! (buildHasFlac && extension == ".flac"))
        return nullptr;

    return formats().findFormatForFileExtension (extension);
}

// sameAsInput has no width of its own and counts as 24 here; resolveOutputBits turns it into a
// real choice once the input is known.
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

// Root may write any file; a file nobody may write is still protected, as
// other tools (sox, cp -i) treat it.
bool isWriteProtected (const juce::File& file)
{
#ifdef _WIN32
    return file.existsAsFile() && ! file.hasWriteAccess();
#else
    const auto name = file.getFullPathName().toStdString();
    struct stat info
    {
    };
    if (::stat (name.c_str(), &info) != 0)
        return false;
    // Both tests are needed: root passes access() on a file of mode 0444, which the mode bits
    // catch, while a file only another user may write has a write bit set and is caught by
    // access().
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access (name.c_str(), W_OK) != 0;
#endif
}

std::uint32_t littleEndian32 (const char* bytes)
{
    return juce::ByteOrder::littleEndianInt (bytes);
}

// JUCE writes a float WAV's format chunk without the extension size that every
// non-PCM format chunk carries, and no fact chunk. Its header keeps a 52-byte
// JUNK chunk free for a 64-bit header it may need later: both fit in there.
void completeFloatWavHeader (const juce::File& file, juce::int64 frames)
{
    // JUNK takes bytes 12 to 71 (8 + 52), fmt 72 to 95 (8 + 16), and data starts at 96. The four
    // bytes beyond rewriteTo are read just to confirm that chunk's name.
    constexpr int rewriteFrom = 12, rewriteTo = 96, headerSize = rewriteTo + 4;
    juce::MemoryBlock header;
    {
        juce::FileInputStream in (file);
        if (! in.openedOk() || in.readIntoMemoryBlock (header, headerSize) != headerSize)
            return;
    }

    const auto* bytes = static_cast<const char*> (header.getData());
    const auto laidOutAsExpected = std::memcmp (bytes + 12, "JUNK", 4) == 0 && littleEndian32 (bytes + 16) == 52 && std::memcmp (bytes + 72, "fmt ", 4) == 0 &&
        littleEndian32 (bytes + 76) == 16 && juce::ByteOrder::littleEndianShort (bytes + 80) == 3 && std::memcmp (bytes + rewriteTo, "data", 4) == 0;
    if (! laidOutAsExpected)
        return; // a 64-bit (RF64) header: its extensible format chunk is complete

    // The new chunks must fill the same 84 bytes, so that the audio and the RIFF size stay as they
    // are: JUNK 8 + 38, fmt 8 + 18 and fact 8 + 4 make 46 + 26 + 12 = 84.
    juce::MemoryOutputStream replacement;
    replacement.write ("JUNK", 4);
    replacement.writeInt (38);
    replacement.writeRepeatedByte (0, 38);
    replacement.write ("fmt ", 4);
    replacement.writeInt (18);
    replacement.write (bytes + 80, 16);
    replacement.writeShort (0); // no extension
    replacement.write ("fact", 4);
    replacement.writeInt (4);
    replacement.writeInt ((int) (std::uint32_t) frames);
    jassert (replacement.getDataSize() == rewriteTo - rewriteFrom);

    // FileOutputStream opens an existing file without truncating it and stands at its end, so the
    // position must be set back before the old chunks are written over.
    juce::FileOutputStream out (file);
    if (! out.openedOk() || ! out.setPosition (rewriteFrom) || ! out.write (replacement.getData(), replacement.getDataSize()))
        throw RenderError ("cannot complete the header of '" + file.getFullPathName().toStdString() + "'");
    out.flush();
}
}

AudioFileReader::AudioFileReader (const std::string& pathToRead)
    : path (pathToRead)
{
    const auto file = fileFor (path);

    if (const auto why = whyNotARegularFile (file); ! why.empty())
        throw RenderError ("cannot read '" + path + "': " + why);

    if (! file.existsAsFile())
        throw RenderError ("input file '" + path + "' does not exist");

    // The extension only decides whether the file is accepted; the reader below is picked by
    // header.format, so AIFF content under a .wav name is read as AIFF.
    if (formatForExtension (file) == nullptr)
        throw RenderError ("unsupported input format '" + path + "' (" + formatNames + ")");

    // JUCE's reader of the format the header check read, and no other. A WAV
    // or AIFF reader sees only the format and the audio the file holds.
    const auto header = checkAudioFileHeader (file, path);
    auto stream = openForReader (file, header);
    if (stream == nullptr)
        throw RenderError ("cannot read '" + path + "': the file could not be opened");

    reader.reset (formatFor (header.format).createReaderFor (stream.release(), true)); // owns or deletes the stream
    if (reader == nullptr)
        throw RenderError ("cannot read '" + path + "': not a readable " + formatNames + " file");

    // Never more than the file holds, whatever the header claims.
    lengthInHeader = header.framesClaimed;
    // lengthInHeader keeps the claim apart from the usable length: with 1000 frames claimed and
    // 600 in the file, it holds 1000 while readChunk stops at 600 or before.
    reader->lengthInSamples = std::clamp<juce::int64> (reader->lengthInSamples, 0, header.framesInFile);

    chunk.setSize ((int) reader->numChannels, chunkFrames);
}

// Refills chunk from chunkEnd, the file position just after the last decoded frame, and returns
// the frames now in it, 0 at the end. A file of 40000 frames gives 16384, 16384, 7232 and then 0.
int AudioFileReader::readChunk()
{
    const auto wanted = (int) std::min<juce::int64> (chunkFrames, reader->lengthInSamples - chunkEnd);
    if (wanted <= 0)
        return 0;

    if (! reader->read (&chunk, 0, wanted, chunkEnd, true, true))
        throw RenderError ("cannot read the audio of '" + path + "'");

    chunkEnd += wanted;
    return wanted;
}

// Returns fewer than count frames only when the audio has ended, and leaves the rest of the buffer
// untouched. Asked for 20000 frames at the start of a long file, it copies 16384, refills, copies
// 3616 and keeps the other 12768 for the next call. The buffer must have room for count frames and
// no more channels than the file.
int AudioFileReader::read (juce::AudioBuffer<float>& into, int count)
{
    int done = 0;

    while (done < count)
    {
        if (chunkStart == chunkLength)
        {
            chunkStart = 0;
            chunkLength = readChunk();
            if (chunkLength == 0)
                break;
        }

        const auto now = std::min (count - done, chunkLength - chunkStart);
        for (int channel = 0; channel < into.getNumChannels(); ++channel)
            into.copyFrom (channel, done, chunk, channel, chunkStart, now);

        chunkStart += now;
        done += now;
    }

    position += done;
    return done;
}

AudioFileWriter::AudioFileWriter (const std::string& pathToWrite, int numChannels, double sampleRate, OutputBits bitsToWrite)
    : path (pathToWrite),
      bits (bitsToWrite),
      target (fileFor (pathToWrite))
{
    checkOutputFormat (path, bits);

    // Replacing a link would cut it; writing through it would change a file the user did not name.
    if (target.isSymbolicLink())
        throw RenderError ("cannot write '" + path + "': it is a symbolic link (to '" + target.getLinkedTarget().getFullPathName().toStdString() +
                           "'); give the path of a file");

    if (! target.getParentDirectory().isDirectory())
        throw RenderError ("cannot write '" + path + "': the folder does not exist");

    if (target.isDirectory())
        throw RenderError ("cannot write '" + path + "': it is a folder");

    if (isWriteProtected (target))
        throw RenderError ("cannot write '" + path + "': the file is write-protected");

    // JUCE puts the temporary file beside the target, so the final move stays within one folder.
    // Its name is registered before the stream creates it, so an interrupt in between cannot leave
    // it behind.
    temporary = std::make_unique<juce::TemporaryFile> (target);
    removeOnInterrupt (temporary->getFile().getFullPathName().toStdString());
    auto stream = std::make_unique<juce::FileOutputStream> (temporary->getFile());

    if (! stream->openedOk())
        throw RenderError ("cannot write '" + path + "': " + stream->getStatus().getErrorMessage().toStdString());

    // The format is not null, since checkOutputFormat has looked it up for the same path. The
    // stream is only lent, because JUCE does not delete it when no writer can be made; the local
    // pointer then closes the file before the temporary member deletes it.
    writer.reset (formatForExtension (target)->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels, bitsOf (bits), {}, 0));

    if (writer == nullptr)
        throw RenderError ("cannot write '" + path + "' with " + std::to_string (numChannels) + " channels at " + std::to_string ((int) sampleRate) + " Hz");

    stream.release(); // the writer owns it now
}

AudioFileWriter::~AudioFileWriter()
{
    writer.reset(); // closes the temporary file before it is deleted
    temporary.reset();
    keepOnInterrupt(); // only now: until the temporary is gone, an interrupt must remove it
}

// Measures the level before conversion to the file's bit depth, so overshoots that an integer
// format cannot hold are still counted. The count is per channel sample, not per frame, and
// exactly full scale is not over: 0.5, -1.2 and 1.0 give a peak of 1.2 and one over.
void AudioFileWriter::write (const juce::AudioBuffer<float>& audio, int start, int count)
{
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
    {
        const auto* samples = audio.getReadPointer (channel, start);
        for (int i = 0; i < count; ++i)
        {
            const auto magnitude = std::abs (samples[i]);
            level.peak = std::max (level.peak, magnitude);
            level.samplesOverFullScale += magnitude > 1.0f ? 1 : 0;
        }
    }

    if (! writer->writeFromAudioSampleBuffer (audio, start, count))
        throw RenderError ("cannot write '" + path + "': writing the audio failed");

    framesWritten += count;
}

// Gives up the writer, so no write may follow. The header can be completed only once the file is
// closed, and must be before the file takes the target's name.
void AudioFileWriter::finish()
{
    writer.reset(); // finishes the header and closes the file

    if (bits == OutputBits::float32 && dynamic_cast<juce::WavAudioFormat*> (formatForExtension (target)) != nullptr)
        completeFloatWavHeader (temporary->getFile(), framesWritten);

    // An interrupt while the file is moved removes what is left under the
    // temporary name: the move is atomic, so that is the whole file or nothing.
    if (! temporary->overwriteTargetFileWithTemporary())
        throw RenderError ("cannot write '" + path + "': the finished file could not be moved into place");
    keepOnInterrupt();
}

AudioFileData readAudioFile (const std::string& path)
{
    AudioFileReader reader (path);
    AudioFileData data;
    data.sampleRate = reader.getSampleRate();
    data.bitsPerSample = reader.getBitsPerSample();
    data.isFloat = reader.isFloat();

    if (reader.getLength() > maximumUncheckedLength)
        throw RenderError ("'" + path + "' is too long to hold in memory");

    data.audio.setSize (reader.getNumChannels(), (int) reader.getLength());
    // The read runs first, as an argument, and the buffer is then shrunk to the frames really
    // delivered; true keeps their content.
    data.audio.setSize (reader.getNumChannels(), reader.read (data.audio, data.audio.getNumSamples()), true);
    return data;
}

OutputLevel writeAudioFile (const std::string& path, const juce::AudioBuffer<float>& audio, double sampleRate, OutputBits bits)
{
    AudioFileWriter writer (path, audio.getNumChannels(), sampleRate, bits);
    writer.write (audio, 0, audio.getNumSamples());
    writer.finish();
    return writer.getLevel();
}

// An explicit request wins. Otherwise 8 or 16 bits give int16, 20 or 24 give int24, and 32-bit
// integers or any float input give float32.
OutputBits resolveOutputBits (OutputBits requested, int inputBitsPerSample, bool inputIsFloat)
{
    if (requested != OutputBits::sameAsInput)
        return requested;

    if (inputIsFloat || inputBitsPerSample > 24)
        return OutputBits::float32;

    return inputBitsPerSample <= 16 ? OutputBits::int16 : OutputBits::int24;
}

// Looks only at the name and touches no file, so it can run before any work is done. sameAsInput
// is tested as 24 bits.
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

// equivalent sees through links, hard ones included, but cannot match files that do not exist yet;
// for those the normalised absolute paths decide, so out.wav and ./out.wav still match.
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
