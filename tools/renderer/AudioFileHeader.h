#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace velloran::render
{

// What an audio file's header says, read by this tool itself before JUCE's
// reader sees the file: a header that cannot be true is refused with its real
// figures, and the length is what the file really holds.
struct AudioFileHeader
{
    enum class Format
    {
        wav,
        aiff,
        flac
    };

    Format format = Format::wav;
    int numChannels = 0;
    double sampleRate = 0.0;
    int bitsPerSample = 0;
    bool isFloat = false;

    juce::int64 framesClaimed = 0; // the length the header gives
    juce::int64 framesInFile = 0;  // the frames really there: for WAV and AIFF what the bytes hold, for FLAC what decodes

    // WAV and AIFF: JUCE's reader is shown this header, made here of the file's
    // own format chunk and a length of framesInFile, followed by the audio from
    // audioStart in the file, and nothing else. None of the metadata chunks
    // reach it (its parsers of several trust their lengths).
    juce::MemoryBlock readerHeader;
    juce::int64 audioStart = 0;

    juce::int64 bytesPerFrame() const { return (juce::int64) numChannels * (bitsPerSample / 8); }
};

// Reads and checks the header of a WAV, AIFF or (where the build reads it) FLAC
// file, told apart by their first bytes. Throws a RenderError naming `shownAs`
// for anything else, and for a file that cannot be trusted: a channel count
// other than one or two, a sample rate outside 8 to 768 kHz, a sample format
// the format does not define or this tool does not read, two format or audio
// chunks, a chunk before the audio that runs past the end of the file, FLAC
// frames that disagree with the stream info.
AudioFileHeader checkAudioFileHeader (const juce::File& file, const std::string& shownAs);

// The file as JUCE's reader is to see it: for WAV and AIFF the header's
// readerHeader, then the audio the file holds; for FLAC the file itself.
// Nothing when it cannot be opened.
std::unique_ptr<juce::InputStream> openForReader (const juce::File& file, const AudioFileHeader& header);

} // namespace velloran::render
