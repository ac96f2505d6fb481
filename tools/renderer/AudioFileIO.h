#pragma once

#include "CommandLine.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <memory>
#include <string>

namespace velloran::render
{

// Reads a WAV, AIFF or (where the build has it) FLAC file, mono or stereo, a
// piece at a time, so that memory stays the same for any length. Only a
// regular file whose header passes checkAudioFileHeader() reaches JUCE's reader.
class AudioFileReader
{
public:
    // Throws a RenderError when the file cannot be opened as audio.
    explicit AudioFileReader (const std::string& path);

    int getNumChannels() const { return (int) reader->numChannels; }
    double getSampleRate() const { return reader->sampleRate; }
    int getBitsPerSample() const { return (int) reader->bitsPerSample; }
    bool isFloat() const { return reader->usesFloatingPointData; }
    juce::int64 getLengthInHeader() const { return lengthInHeader; }

    // The frames read() hands out: the header's length, or fewer when the file
    // holds less audio than that.
    juce::int64 getLength() const { return reader->lengthInSamples; }

    // Reads the next `count` frames into the start of `into` (which has room
    // for them) and returns how many the file held: fewer only at its end.
    // Throws a RenderError.
    int read (juce::AudioBuffer<float>& into, int count);

    // True when the file holds less audio than its header promises.
    bool endedEarly() const { return getLength() < lengthInHeader; }
    juce::int64 getFramesRead() const { return position; }

private:
    int readChunk();

    std::string path;
    std::unique_ptr<juce::AudioFormatReader> reader; // its length cut to what the file holds
    juce::int64 lengthInHeader = 0;
    juce::AudioBuffer<float> chunk;
    int chunkStart = 0, chunkLength = 0;
    juce::int64 position = 0; // frames handed out
    juce::int64 chunkEnd = 0; // frames read from the file
};

// The loudest sample written and how many went past full scale (which a
// fixed-point file cannot hold: they are clipped).
struct OutputLevel
{
    float peak = 0.0f;
    juce::int64 samplesOverFullScale = 0;
};

// Writes through a temporary file beside the output and moves it into place in
// finish(), so that a failure never leaves a partial file: the temporary goes
// with the writer unless finished.
class AudioFileWriter
{
public:
    // Checks the path (format, folder, symbolic link, write protection) and
    // opens the temporary file. Throws a RenderError.
    AudioFileWriter (const std::string& path, int numChannels, double sampleRate, OutputBits bits);
    ~AudioFileWriter();

    void write (const juce::AudioBuffer<float>& audio, int start, int count);
    void finish();

    const OutputLevel& getLevel() const { return level; }
    bool isFixedPoint() const { return bits != OutputBits::float32; }

private:
    std::string path;
    OutputBits bits;
    juce::File target;
    std::unique_ptr<juce::TemporaryFile> temporary;
    std::unique_ptr<juce::AudioFormatWriter> writer; // goes before the temporary file
    OutputLevel level;
    juce::int64 framesWritten = 0;
};

// A whole file in memory, for short audio such as the tests' (throws a
// RenderError for one too long to hold).
struct AudioFileData
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 48000.0;
    int bitsPerSample = 24;
    bool isFloat = false;
};

AudioFileData readAudioFile (const std::string& path);
OutputLevel writeAudioFile (const std::string& path, const juce::AudioBuffer<float>& audio, double sampleRate, OutputBits bits);

// The bit depth to write for a requested format and the input's own depth.
OutputBits resolveOutputBits (OutputBits requested, int inputBitsPerSample, bool inputIsFloat);

// Checks that OUTPUT names a format that can hold `bits` before any work is done.
void checkOutputFormat (const std::string& path, OutputBits bits);

// True when both paths name the same file (through links and relative parts).
bool isSameFile (const std::string& a, const std::string& b);

} // namespace velloran::render
