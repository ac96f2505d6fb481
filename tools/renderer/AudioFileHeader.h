#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace velloran::render
{

// What an audio file's header says, read by this tool itself before JUCE's
// reader sees the file: a header that cannot be true is refused with its real
// figures, and JUCE's reader is never handed a chunk that runs past the end of
// the file or asks for more memory than any such chunk needs.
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

    // The frames of audio the file really holds: for WAV and AIFF what fits
    // between the start of the audio and the end of the file, for FLAC what
    // decodes. Zero when there is no audio.
    juce::int64 framesInFile = 0;
};

// Reads and checks the header of a WAV, AIFF or (where the build reads it) FLAC
// file, told apart by their first bytes. Throws a RenderError naming `shownAs`
// for anything else, and for a file that cannot be trusted: a channel count
// other than one or two, a sample rate outside 8 to 768 kHz, a sample format
// the format does not define or this tool does not read, two format or audio
// chunks, a chunk that runs past the end of the file (but the audio, which a
// cut file ends in) or a metadata chunk larger than any needs.
AudioFileHeader checkAudioFileHeader (const juce::File& file, const std::string& shownAs);

} // namespace velloran::render
