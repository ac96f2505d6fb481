// Feeds arbitrary bytes to the renderer's audio file reader, as a file named
// for the format its first bytes announce (WAV when they announce none).
//
// What must hold for every input: no crash, hang or sanitizer report; a file
// is refused with a RenderError or opens as mono or stereo at 8 to 768 kHz;
// an open file hands out exactly the length it reports, never more than its
// header claims nor more than its bytes can hold.

#include "AudioFileIO.h"
#include "RenderError.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <unistd.h>

namespace
{
void fail (const char* what)
{
    std::cerr << "audio file fuzzer: " << what << '\n';
    std::abort();
}

const char* extensionFor (const uint8_t* data, size_t size)
{
    if (size >= 4 && std::memcmp (data, "FORM", 4) == 0)
        return ".aiff";
    if (size >= 4 && (std::memcmp (data, "fLaC", 4) == 0 || std::memcmp (data, "ID3", 3) == 0))
        return ".flac";
    return ".wav";
}

// The most frames `size` bytes can hold: a FLAC frame of at most 65535 frames
// takes at least 10 bytes (header, a constant subframe, checksum); a WAV or AIFF
// frame its channels' samples.
juce::int64 mostFramesIn (size_t size, const char* extension, const velloran::render::AudioFileReader& reader)
{
    if (std::strcmp (extension, ".flac") == 0)
        return (juce::int64) (size / 10 + 1) * 65535;
    return (juce::int64) size / std::max (1, reader.getNumChannels() * reader.getBitsPerSample() / 8);
}

// A file of this process's own, removed after each input.
juce::File inputFile (const char* extension)
{
    const auto name = "velloran-audio-fuzzer-" + juce::String (::getpid()) + extension;
    return juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (name);
}

// Long enough for any seed; a file that holds more is read this far.
constexpr juce::int64 framesToRead = 1 << 22;

void readWhole (velloran::render::AudioFileReader& reader, size_t size, const char* extension)
{
    if (reader.getNumChannels() != 1 && reader.getNumChannels() != 2)
        fail ("a file opened with a channel count other than one or two");
    if (! (reader.getSampleRate() >= 8000.0 && reader.getSampleRate() <= 768000.0))
        fail ("a file opened with a sample rate outside 8 to 768 kHz");
    if (reader.getLength() < 0 || reader.getLength() > reader.getLengthInHeader() || reader.getLength() > mostFramesIn (size, extension, reader))
        fail ("a file reports more frames than its header claims or its bytes hold");

    juce::AudioBuffer<float> buffer (reader.getNumChannels(), 4096);
    juce::int64 total = 0;
    while (total < framesToRead)
    {
        const auto got = reader.read (buffer, buffer.getNumSamples());
        if (got == 0)
            break;
        total += got;
    }

    if (total != std::min (framesToRead, reader.getLength()))
        fail ("a file handed out another length than it reports");
}
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto* extension = extensionFor (data, size);
    const auto file = inputFile (extension);
    if (! file.replaceWithData (data, size))
        fail ("cannot write the input file");

    try
    {
        velloran::render::AudioFileReader reader (file.getFullPathName().toStdString());
        readWhole (reader, size, extension);
    }
    catch (const velloran::render::RenderError&)
    {
    }

    file.deleteFile();
    return 0;
}
