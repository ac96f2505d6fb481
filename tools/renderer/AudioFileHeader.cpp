#include "AudioFileHeader.h"

#include "CommandLine.h"
#include "FlacFrameCount.h"
#include "RenderError.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace velloran::render
{

namespace
{
constexpr double lowestSampleRate = 8000.0, highestSampleRate = 768000.0;

// JUCE's readers load these chunks whole into memory; real ones hold a few
// kilobytes (loops, cue points, text).
constexpr juce::int64 largestMetadataChunk = 16 * 1024 * 1024;

using ChunkId = std::array<char, 4>;

bool is (const ChunkId& id, const char* name)
{
    return std::memcmp (id.data(), name, 4) == 0;
}

std::string quoted (const ChunkId& id)
{
    return "'" + std::string (id.data(), 4) + "'";
}

// Random access to the file's bytes; what lies past its end reads as missing.
class FileBytes
{
public:
    FileBytes (const juce::File& file, const std::string& shownAsToUse)
        : stream (file),
          shownAs (shownAsToUse)
    {
        if (! stream.openedOk())
            throw RenderError ("cannot read '" + shownAs + "': " + stream.getStatus().getErrorMessage().toStdString());
        size = stream.getTotalLength();
    }

    juce::int64 getSize() const { return size; }

    // The `count` bytes at `position`, or nothing when the file ends before.
    template <size_t count>
    std::optional<std::array<unsigned char, count>> read (juce::int64 position)
    {
        std::array<unsigned char, count> bytes {};
        if (position < 0 || position + (juce::int64) count > size || ! stream.setPosition (position) || stream.read (bytes.data(), (int) count) != (int) count)
            return std::nullopt;
        return bytes;
    }

    // The same, when a header needs them: their absence is a damaged file.
    template <size_t count>
    std::array<unsigned char, count> require (juce::int64 position, const std::string& what)
    {
        if (auto bytes = read<count> (position))
            return *bytes;
        throw RenderError ("'" + shownAs + "' is damaged: it ends inside its " + what);
    }

private:
    juce::FileInputStream stream;
    std::string shownAs;
    juce::int64 size = 0;
};

template <size_t count>
ChunkId idAt (const std::array<unsigned char, count>& bytes, size_t offset)
{
    ChunkId id;
    std::memcpy (id.data(), bytes.data() + offset, 4);
    return id;
}

std::uint32_t little32 (const unsigned char* bytes) { return juce::ByteOrder::littleEndianInt (bytes); }
std::uint32_t big32 (const unsigned char* bytes) { return juce::ByteOrder::bigEndianInt (bytes); }
std::uint16_t little16 (const unsigned char* bytes) { return juce::ByteOrder::littleEndianShort (bytes); }
std::uint16_t big16 (const unsigned char* bytes) { return juce::ByteOrder::bigEndianShort (bytes); }

// An AIFF sample rate: an 80-bit IEEE extended number, sign, 15-bit exponent and a
// 64-bit mantissa with its integer bit.
double extendedToDouble (const unsigned char* bytes)
{
    const auto exponent = big16 (bytes) & 0x7fff;
    const auto mantissa = ((std::uint64_t) big32 (bytes + 2) << 32) | big32 (bytes + 6);
    if (exponent == 0x7fff)
        return std::numeric_limits<double>::infinity();
    const auto magnitude = std::ldexp ((double) mantissa, exponent - 16383 - 63);
    return (bytes[0] & 0x80) != 0 ? -magnitude : magnitude;
}

std::string rateText (double rate)
{
    if (! std::isfinite (rate))
        return "infinite Hz";
    if (rate == std::floor (rate) && std::abs (rate) < 1.0e15)
        return std::to_string ((long long) rate) + " Hz";
    return juce::String (rate, 3).toStdString() + " Hz";
}

std::string describeSamples (int bits, bool isFloat)
{
    return std::to_string (bits) + "-bit" + (isFloat ? " float" : "") + " samples";
}

std::string describeFormat (const AudioFileHeader& header)
{
    return std::to_string (header.numChannels) + (header.numChannels == 1 ? " channel, " : " channels, ") + rateText (header.sampleRate) + ", " +
        describeSamples (header.bitsPerSample, header.isFloat);
}

// What the rest of the tool and JUCE's readers can work with.
void checkFormat (const AudioFileHeader& header, const std::string& formatName, const std::string& shownAs)
{
    if (header.numChannels != 1 && header.numChannels != 2)
        throw RenderError ("'" + shownAs + "' has " + std::to_string (header.numChannels) + " channels; only mono and stereo are supported");

    if (! (header.sampleRate >= lowestSampleRate && header.sampleRate <= highestSampleRate))
        throw RenderError ("'" + shownAs + "' has a sample rate of " + rateText (header.sampleRate) + "; only 8000 to 768000 Hz are supported");

    const auto bits = header.bitsPerSample;
    const auto readable = header.isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (formatName != "FLAC" && ! readable)
        throw RenderError ("'" + shownAs + "' has " + describeSamples (bits, header.isFloat) + "; " + formatName +
                           " files are read with 8-, 16-, 24- or 32-bit samples or 32-bit float");
}

juce::int64 framesBetween (juce::int64 audioStart, juce::int64 audioBytes, juce::int64 fileSize, const AudioFileHeader& header)
{
    const auto bytesPerFrame = (juce::int64) header.numChannels * (header.bitsPerSample / 8);
    const auto held = std::min (audioBytes, fileSize - audioStart);
    return held > 0 && bytesPerFrame > 0 ? held / bytesPerFrame : 0;
}

// Walks a RIFF (WAV) or FORM (AIFF) file's chunks in order, as JUCE's readers do.
class ChunkWalk
{
public:
    ChunkWalk (FileBytes& bytesToUse, const std::string& shownAsToUse, juce::int64 firstChunk, juce::int64 claimedEnd, bool bigEndianToUse)
        : bytes (bytesToUse),
          shownAs (shownAsToUse),
          position (firstChunk),
          end (std::min (claimedEnd, bytesToUse.getSize())),
          bigEndian (bigEndianToUse)
    {
    }

    struct Chunk
    {
        ChunkId id;
        juce::int64 body = 0, size = 0;
    };

    std::optional<Chunk> next()
    {
        if (finished || position + 8 > end)
            return std::nullopt;

        const auto header = bytes.require<8> (position, "list of chunks");
        Chunk chunk { idAt (header, 0), position + 8, bigEndian ? big32 (header.data() + 4) : little32 (header.data() + 4) };
        position = chunk.body + chunk.size + (chunk.size & 1);
        return chunk;
    }

    // The audio may run past the end of the file (a cut file); nothing after it can be read.
    void stopAfterAudio (const Chunk& audio)
    {
        if (audio.body + audio.size > bytes.getSize())
            finished = true;
    }

    // Every other chunk must lie inside the file, and one JUCE loads must be of a sane size.
    void checkFits (const Chunk& chunk, bool loadedWhole) const
    {
        const auto left = bytes.getSize() - chunk.body;
        if (chunk.size > left)
            throw RenderError ("'" + shownAs + "' is damaged: its " + quoted (chunk.id) + " chunk claims " + std::to_string (chunk.size) + " bytes but only " +
                               std::to_string (std::max<juce::int64> (0, left)) + " follow");

        if (loadedWhole && chunk.size > largestMetadataChunk)
            throw RenderError ("'" + shownAs + "' has a " + quoted (chunk.id) + " chunk of " + std::to_string (chunk.size) + " bytes; such chunks are refused above " +
                               std::to_string (largestMetadataChunk) + " bytes");
    }

private:
    FileBytes& bytes;
    std::string shownAs;
    juce::int64 position, end;
    bool bigEndian;
    bool finished = false;
};

void refuseSecond (bool seenBefore, const ChunkId& id, const std::string& shownAs, const std::string& details = {})
{
    if (seenBefore)
        throw RenderError ("'" + shownAs + "' has two " + quoted (id) + " chunks" + details);
}

// WAVE_FORMAT_EXTENSIBLE's sub-format GUIDs for PCM and float share these bytes.
constexpr unsigned char guidTail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

AudioFileHeader readWavFormat (FileBytes& bytes, const ChunkWalk::Chunk& chunk, const std::string& shownAs)
{
    if (chunk.size < 16)
        throw RenderError ("'" + shownAs + "' is damaged: its 'fmt ' chunk holds " + std::to_string (chunk.size) + " bytes, fewer than 16");

    const auto fmt = bytes.require<16> (chunk.body, "'fmt ' chunk");
    auto tag = (unsigned) little16 (fmt.data());
    if (tag == 0xfffe && chunk.size >= 40)
    {
        const auto extension = bytes.require<24> (chunk.body + 16, "'fmt ' chunk");
        tag = std::memcmp (extension.data() + 10, guidTail, sizeof (guidTail)) == 0 ? little16 (extension.data() + 8) : 0xfffe;
    }

    if (tag != 1 && tag != 3)
        throw RenderError ("'" + shownAs + "' has audio in WAV format " + juce::String::toHexString ((int) tag).paddedLeft ('0', 4).toStdString() +
                           " (hexadecimal); only PCM and float WAV files are read");

    AudioFileHeader header;
    header.numChannels = little16 (fmt.data() + 2);
    header.sampleRate = little32 (fmt.data() + 4);
    header.bitsPerSample = little16 (fmt.data() + 14);
    header.isFloat = tag == 3;
    return header;
}

AudioFileHeader checkWav (FileBytes& bytes, const std::string& shownAs)
{
    const auto riff = bytes.require<12> (0, "header");
    if (! is (idAt (riff, 8), "WAVE"))
        throw RenderError ("cannot read '" + shownAs + "': a RIFF file that is not WAV");

    // RF64 keeps the sizes that do not fit 32 bits in its first chunk.
    const auto isRf64 = is (idAt (riff, 0), "RF64");
    juce::int64 claimedEnd = 8 + (juce::int64) little32 (riff.data() + 4), rf64DataSize = -1;
    auto firstChunk = (juce::int64) 12;
    if (isRf64)
    {
        const auto ds64 = bytes.require<28> (12, "'ds64' chunk");
        if (! is (idAt (ds64, 0), "ds64") || little32 (ds64.data() + 4) < 28)
            throw RenderError ("'" + shownAs + "' is damaged: an RF64 file without its 'ds64' chunk");
        claimedEnd = 8 + (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64.data() + 8);
        rf64DataSize = (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64.data() + 16);
        const auto ds64Size = (juce::int64) little32 (ds64.data() + 4);
        firstChunk = 20 + ds64Size + (ds64Size & 1);
    }

    std::optional<AudioFileHeader> format;
    std::optional<ChunkWalk::Chunk> audio;
    ChunkWalk walk (bytes, shownAs, firstChunk, claimedEnd, false);

    while (const auto chunk = walk.next())
    {
        if (is (chunk->id, "data"))
        {
            refuseSecond (audio.has_value(), chunk->id, shownAs);
            audio = *chunk;
            if (isRf64 && rf64DataSize >= 0)
                audio->size = rf64DataSize;
            walk.stopAfterAudio (*audio);
            continue;
        }

        static constexpr const char* loadedWhole[] = { "bext", "smpl", "inst", "INST", "cue ", "axml", "iXML", "Trkn", "LIST", "acid", "fmt " };
        walk.checkFits (*chunk, std::any_of (std::begin (loadedWhole), std::end (loadedWhole), [&] (auto* name) { return is (chunk->id, name); }));

        if (is (chunk->id, "fmt "))
        {
            const auto read = readWavFormat (bytes, *chunk, shownAs);
            if (format.has_value())
                refuseSecond (true, chunk->id, shownAs, ": " + describeFormat (*format) + ", then " + describeFormat (read));
            format = read;
        }
    }

    if (! format.has_value())
        throw RenderError ("cannot read '" + shownAs + "': a WAV file without a 'fmt ' chunk");

    format->format = AudioFileHeader::Format::wav;
    checkFormat (*format, "WAV", shownAs);
    if (audio.has_value())
        format->framesInFile = framesBetween (audio->body, audio->size, bytes.getSize(), *format);
    return *format;
}

AudioFileHeader readAiffFormat (FileBytes& bytes, const ChunkWalk::Chunk& chunk, bool isAifc, const std::string& shownAs)
{
    if (chunk.size < 18)
        throw RenderError ("'" + shownAs + "' is damaged: its 'COMM' chunk holds " + std::to_string (chunk.size) + " bytes, fewer than 18");

    const auto comm = bytes.require<18> (chunk.body, "'COMM' chunk");
    AudioFileHeader header;
    header.numChannels = big16 (comm.data());
    header.bitsPerSample = big16 (comm.data() + 6);
    header.sampleRate = extendedToDouble (comm.data() + 8);

    // As JUCE reads it: a compression type where the chunk has room for one.
    if (isAifc && chunk.size > 18)
    {
        const auto type = idAt (bytes.require<4> (chunk.body + 18, "'COMM' chunk"), 0);
        header.isFloat = is (type, "fl32") || is (type, "FL32");
        if (! header.isFloat && ! is (type, "NONE") && ! is (type, "twos") && ! is (type, "sowt"))
            throw RenderError ("'" + shownAs + "' holds audio compressed as " + quoted (type) + "; only uncompressed and 32-bit float AIFF files are read");
    }
    return header;
}

AudioFileHeader checkAiff (FileBytes& bytes, const std::string& shownAs)
{
    const auto form = bytes.require<12> (0, "header");
    const auto type = idAt (form, 8);
    if (! is (type, "AIFF") && ! is (type, "AIFC"))
        throw RenderError ("cannot read '" + shownAs + "': an IFF file that is not AIFF");

    std::optional<AudioFileHeader> format;
    std::optional<ChunkWalk::Chunk> audio;
    ChunkWalk walk (bytes, shownAs, 12, 8 + (juce::int64) big32 (form.data() + 4), true);

    while (const auto chunk = walk.next())
    {
        if (is (chunk->id, "SSND"))
        {
            refuseSecond (audio.has_value(), chunk->id, shownAs);
            const auto offset = big32 (bytes.require<4> (chunk->body, "'SSND' chunk").data());
            audio = ChunkWalk::Chunk { chunk->id, chunk->body + 8 + offset, chunk->size - 8 - offset };
            walk.stopAfterAudio (*chunk);
            continue;
        }

        static constexpr const char* loadedWhole[] = { "INST", "cate", "MARK", "COMT", "COMM" };
        walk.checkFits (*chunk, std::any_of (std::begin (loadedWhole), std::end (loadedWhole), [&] (auto* name) { return is (chunk->id, name); }));

        if (is (chunk->id, "COMM"))
        {
            const auto read = readAiffFormat (bytes, *chunk, is (type, "AIFC"), shownAs);
            if (format.has_value())
                refuseSecond (true, chunk->id, shownAs, ": " + describeFormat (*format) + ", then " + describeFormat (read));
            format = read;
        }
    }

    if (! format.has_value())
        throw RenderError ("cannot read '" + shownAs + "': an AIFF file without a 'COMM' chunk");

    format->format = AudioFileHeader::Format::aiff;
    checkFormat (*format, "AIFF", shownAs);
    if (audio.has_value())
        format->framesInFile = framesBetween (audio->body, audio->size, bytes.getSize(), *format);
    return *format;
}

#ifndef _WIN32 // the Windows build has no FLAC library (see buildHasFlac)
// A FLAC file's length shows only by decoding it: JUCE's reader pads whatever
// the stream info claims with silence.
AudioFileHeader checkFlac (const juce::File& file, const std::string& shownAs)
{
    const auto info = readFlacStreamInfo (file);
    if (! info.has_value())
        throw RenderError ("cannot read '" + shownAs + "': not a readable FLAC file");

    AudioFileHeader header;
    header.format = AudioFileHeader::Format::flac;
    header.numChannels = info->numChannels;
    header.sampleRate = info->sampleRate;
    header.bitsPerSample = info->bitsPerSample;
    checkFormat (header, "FLAC", shownAs);
    header.framesInFile = countFlacFrames (file);
    return header;
}
#endif
}

AudioFileHeader checkAudioFileHeader (const juce::File& file, const std::string& shownAs)
{
    FileBytes bytes (file, shownAs);
    const auto magic = bytes.read<4> (0);
    const auto id = magic.has_value() ? idAt (*magic, 0) : ChunkId {};

    if (is (id, "RIFF") || is (id, "RF64"))
        return checkWav (bytes, shownAs);
    if (is (id, "FORM"))
        return checkAiff (bytes, shownAs);
#ifndef _WIN32
    if (is (id, "fLaC") || std::memcmp (id.data(), "ID3", 3) == 0)
        return checkFlac (file, shownAs);
#endif

    throw RenderError ("cannot read '" + shownAs + "': not a readable " + std::string (buildHasFlac ? "WAV, AIFF or FLAC" : "WAV or AIFF") + " file");
}

} // namespace velloran::render
