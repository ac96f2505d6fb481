/*
 * Reads the header of an audio file before any decoder sees it, refuses what the renderer cannot
 * handle with a RenderError naming the file, and works out how many frames are really there.
 * checkAudioFileHeader() picks the WAV, AIFF or FLAC path by the first bytes. The first two walk
 * the chunks, check the format, measure the audio and then build a fresh, minimal header that
 * claims just the frames present. openForReader() later joins that header to the audio bytes of
 * the file, so a reader sees a consistent file even when the real one was cut short. FLAC files
 * are opened as they are.
 */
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
// The refusal in checkFormat() spells these limits out as text, so the two have to change
// together.
constexpr double lowestSampleRate = 8000.0, highestSampleRate = 768000.0;

using ChunkId = std::array<char, 4>;

// Compares exactly four bytes, so name needs at least four characters. Case and spaces count, as
// in "fmt ".
bool is (const ChunkId& id, const char* name)
{
    return std::memcmp (id.data(), name, 4) == 0;
}

std::string quoted (const ChunkId& id)
{
    // The id has no terminator, hence the explicit length.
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
        // Too short a file, a failed seek and a short read all give the same empty result; the
        // caller decides whether that is an error.
        std::array<unsigned char, count> bytes {};
        if (position < 0 || position + (juce::int64) count > size || ! stream.setPosition (position) || stream.read (bytes.data(), (int) count) != (int) count)
            return std::nullopt;
        return bytes;
    }

    // Fills the whole block or returns false, in which case the block may be partly written. The
    // caller sizes the block first.
    bool readInto (juce::MemoryBlock& block, juce::int64 position)
    {
        const auto count = (int) block.getSize();
        return stream.setPosition (position) && stream.read (block.getData(), count) == count;
    }

    // The same, when a header needs them: their absence is a damaged file.
    template <size_t count>
    std::array<unsigned char, count> require (juce::int64 position, const std::string& what)
    {
        if (auto bytes = read<count> (position))
            return *bytes;
        // `what` completes the sentence, so callers pass a phrase such as "list of chunks".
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

// These readers return unsigned values, so a chunk size of 2 GB or more stays positive when it is
// widened to juce::int64.
std::uint32_t little32 (const unsigned char* bytes)
{
    return juce::ByteOrder::littleEndianInt (bytes);
}
std::uint32_t big32 (const unsigned char* bytes)
{
    return juce::ByteOrder::bigEndianInt (bytes);
}
std::uint16_t little16 (const unsigned char* bytes)
{
    return juce::ByteOrder::littleEndianShort (bytes);
}
std::uint16_t big16 (const unsigned char* bytes)
{
    return juce::ByteOrder::bigEndianShort (bytes);
}

// An AIFF sample rate: an 80-bit IEEE extended number, sign, 15-bit exponent and a
// 64-bit mantissa with its integer bit. Whole hertz, as JUCE's reader takes it.
double extendedToWholeHertz (const unsigned char* bytes)
{
    // The sign bit is masked off here and applied at the end. The exponent is biased by 16383 and
    // the mantissa has 63 bits below its integer bit. For 44100 Hz the exponent is 16398 and the
    // mantissa 44100 times 2^48, so ldexp shifts by 16398 - 16383 - 63 = -48 and gives back 44100.
    const auto exponent = big16 (bytes) & 0x7fff;
    const auto mantissa = ((std::uint64_t) big32 (bytes + 2) << 32) | big32 (bytes + 6);
    // An exponent of all ones marks infinity or not-a-number. Both come back as infinity, which
    // checkFormat() refuses as out of range.
    if (exponent == 0x7fff)
        return std::numeric_limits<double>::infinity();
    const auto magnitude = (double) std::floor (std::ldexp ((long double) mantissa, exponent - 16383 - 63));
    return (bytes[0] & 0x80) != 0 ? -magnitude : magnitude;
}

std::string rateText (double rate)
{
    if (! std::isfinite (rate))
        return "infinite Hz";
    // The bound keeps the cast to long long within range; larger or fractional rates are written
    // by juce::String instead.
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
    // Refuses a count of zero as well. The WAV and AIFF paths call this function before they
    // divide by bytesPerFrame().
    if (header.numChannels != 1 && header.numChannels != 2)
        throw RenderError ("'" + shownAs + "' has " + std::to_string (header.numChannels) + " channels; only mono and stereo are supported");

    // Written as a negated range so that a rate that is not a number fails too, since every
    // comparison with it is false.
    if (! (header.sampleRate >= lowestSampleRate && header.sampleRate <= highestSampleRate))
        throw RenderError ("'" + shownAs + "' has a sample rate of " + rateText (header.sampleRate) + "; only 8000 to 768000 Hz are supported");

    const auto bits = header.bitsPerSample;
    // Float is accepted at 32 bits alone, so 64-bit float is refused, as are odd integer depths
    // such as 12. FLAC skips this test.
    const auto readable = header.isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (formatName != "FLAC" && ! readable)
        throw RenderError ("'" + shownAs + "' has " + describeSamples (bits, header.isFloat) + "; " + formatName +
                           " files are read with 8-, 16-, 24- or 32-bit samples or 32-bit float");
}

// Walks a RIFF (WAV) or FORM (AIFF) file's chunks in order, as JUCE's readers
// do, for the one format chunk and the one audio chunk.
class ChunkWalk
{
public:
    struct Chunk
    {
        // body is the file position just after the 8-byte chunk header; size is what the chunk
        // claims, without its pad byte, and may reach past the end of the file.
        ChunkId id;
        juce::int64 body = 0, size = 0;
    };

    ChunkWalk (FileBytes& bytesToUse, const std::string& shownAsToUse, juce::int64 firstChunk, juce::int64 claimedEnd, bool bigEndianToUse)
        : bytes (bytesToUse),
          shownAs (shownAsToUse),
          position (firstChunk),
          end (std::min (claimedEnd, bytesToUse.getSize())),
          bigEndian (bigEndianToUse)
    {
    }

    // Calls `useFormat` for the format chunk and sets `audio` to the audio
    // chunk. Refuses a second of either, a format chunk that runs past the end of
    // the file and any chunk that does before the audio: the audio cannot be
    // found after it. Past the audio a cut chunk ends the walk; a cut audio
    // chunk (a cut file) does too.
    template <typename UseFormat>
    void walk (const char* formatId, const char* audioId, UseFormat&& useFormat, std::optional<Chunk>& audio)
    {
        bool formatSeen = false;
        // Fewer than 8 bytes left cannot hold a chunk header; they are ignored rather than
        // refused.
        while (position + 8 <= end)
        {
            const auto header = bytes.require<8> (position, "list of chunks");
            const Chunk chunk { idAt (header, 0), position + 8, bigEndian ? big32 (header.data() + 4) : little32 (header.data() + 4) };
            // Chunks start on even offsets, so an odd size is followed by a pad byte: a chunk of
            // 17 bytes with its body at 20 puts the next one at 38.
            position = chunk.body + chunk.size + (chunk.size & 1);
            // Measured against the real file and without the pad byte, so a last chunk that lacks
            // just its padding still counts as whole.
            const auto runsPastTheEnd = chunk.size > bytes.getSize() - chunk.body;

            // Tested before the damage check, so that a cut audio chunk is kept and measured later
            // instead of refused.
            if (is (chunk.id, audioId))
            {
                if (audio.has_value())
                    throw RenderError ("'" + shownAs + "' has two " + quoted (chunk.id) + " chunks");
                audio = chunk;
            }
            else if (runsPastTheEnd && (! audio.has_value() || is (chunk.id, formatId)))
            {
                throw RenderError ("'" + shownAs + "' is damaged: its " + quoted (chunk.id) + " chunk claims " + std::to_string (chunk.size) +
                                   " bytes but only " + std::to_string (std::max<juce::int64> (0, bytes.getSize() - chunk.body)) + " follow");
            }
            else if (is (chunk.id, formatId))
            {
                // The callback learns whether a format came before and raises the error itself,
                // because it holds both formats and can describe them.
                useFormat (chunk, formatSeen);
                formatSeen = true;
            }

            // What gets here is a cut audio chunk or some other cut chunk after the audio; nothing
            // can follow either.
            if (runsPastTheEnd)
                return;
        }
    }

private:
    FileBytes& bytes;
    std::string shownAs;
    juce::int64 position, end;
    bool bigEndian;
};

std::string secondFormatChunk (const std::string& shownAs, const char* id, const AudioFileHeader& first, const AudioFileHeader& second)
{
    return "'" + shownAs + "' has two '" + id + "' chunks: " + describeFormat (first) + ", then " + describeFormat (second);
}

// The start of a chunk, as much of it as JUCE's reader reads.
juce::MemoryBlock bytesOf (FileBytes& bytes, const ChunkWalk::Chunk& chunk, juce::int64 most)
{
    // An empty chunk gives an empty block without touching the file; the format parsers then
    // refuse it as too short.
    juce::MemoryBlock block ((size_t) std::min (chunk.size, most));
    if (block.getSize() > 0 && ! bytes.readInto (block, chunk.body))
        throw RenderError ("cannot read the " + quoted (chunk.id) + " chunk");
    return block;
}

// The frames between `audioStart` and the end of the file, no more than claimed.
void measureAudio (AudioFileHeader& header, juce::int64 audioStart, juce::int64 fileSize)
{
    // Needs the format fields and framesClaimed to be set already, as both go into the result.
    header.audioStart = audioStart;
    // The start can lie past the end of the file, hence the floor at 0. The division drops a
    // partial last frame: 10 bytes at 4 per frame hold 2 frames.
    const auto held = std::max<juce::int64> (0, fileSize - audioStart) / header.bytesPerFrame();
    header.framesInFile = std::min (header.framesClaimed, held);
}

// WAVE_FORMAT_EXTENSIBLE's sub-format GUIDs for PCM and float share these bytes.
constexpr unsigned char guidTail[] = { 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71 };

AudioFileHeader readWavFormat (const juce::MemoryBlock& fmt, const std::string& shownAs)
{
    if (fmt.getSize() < 16)
        throw RenderError ("'" + shownAs + "' is damaged: its 'fmt ' chunk holds " + std::to_string (fmt.getSize()) + " bytes, fewer than 16");

    const auto* data = static_cast<const unsigned char*> (fmt.getData());
    auto tag = (unsigned) little16 (data);
    // The extensible tag says nothing about the samples, so the real one is taken from the first
    // two bytes of the sub-format, provided the 14 bytes after it match. Otherwise, or when the
    // chunk is shorter than 40 bytes, the tag stays 0xfffe and is refused below.
    if (tag == 0xfffe && fmt.getSize() >= 40)
        tag = std::memcmp (data + 26, guidTail, sizeof (guidTail)) == 0 ? little16 (data + 24) : 0xfffe;

    if (tag != 1 && tag != 3)
        throw RenderError ("'" + shownAs + "' has audio in WAV format " + juce::String::toHexString ((int) tag).paddedLeft ('0', 4).toStdString() +
                           " (hexadecimal); only PCM and float WAV files are read");

    AudioFileHeader header;
    header.format = AudioFileHeader::Format::wav;
    // The byte rate and block size at offsets 8 to 13 are passed over; frame sizes come from
    // bytesPerFrame() instead.
    header.numChannels = little16 (data + 2);
    header.sampleRate = little32 (data + 4);
    header.bitsPerSample = little16 (data + 14);
    header.isFloat = tag == 3;
    return header;
}

// RIFF, or RF64 where the audio passes 4 GB, with the format chunk and a data
// chunk of the frames in the file.
juce::MemoryBlock makeWavReaderHeader (const juce::MemoryBlock& fmt, juce::int64 audioBytes)
{
    const auto fmtChunkSize = 8 + (juce::int64) fmt.getSize() + (juce::int64) (fmt.getSize() & 1);
    // Counts everything after the size field: the "WAVE" id, the format chunk, the 8-byte data
    // header and the audio. A 16-byte format with 1000 bytes of audio gives 4 + 24 + 8 + 1000 =
    // 1036.
    const auto riffSize = 4 + fmtChunkSize + 8 + audioBytes;
    const auto needsRf64 = riffSize > 0xffffffffLL;

    juce::MemoryOutputStream out;
    out.write (needsRf64 ? "RF64" : "RIFF", 4);
    // In RF64 the 32-bit size fields hold all ones and the real sizes stand in the 'ds64' chunk.
    out.writeInt ((int) (needsRf64 ? 0xffffffffu : (std::uint32_t) riffSize));
    out.write ("WAVE", 4);
    if (needsRf64)
    {
        out.write ("ds64", 4);
        out.writeInt (28);
        // The 'ds64' chunk itself adds 36 bytes to the total, 8 of header and 28 of body. After
        // the two sizes come an unset sample count and an empty table.
        out.writeInt64 (riffSize + 36);
        out.writeInt64 (audioBytes);
        out.writeInt64 (0);
        out.writeInt (0);
    }
    out.write ("fmt ", 4);
    out.writeInt ((int) fmt.getSize());
    out.write (fmt.getData(), fmt.getSize());
    if ((fmt.getSize() & 1) != 0)
        out.writeByte (0);
    out.write ("data", 4);
    // The header ends with the size of the data chunk, so the first audio byte has to follow
    // directly.
    out.writeInt ((int) (needsRf64 ? 0xffffffffu : (std::uint32_t) audioBytes));
    return out.getMemoryBlock();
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
        // These 28 bytes are the chunk header, the two 64-bit sizes and half of the sample count,
        // which is enough for the sizes used here.
        const auto ds64 = bytes.require<28> (12, "'ds64' chunk");
        if (! is (idAt (ds64, 0), "ds64") || little32 (ds64.data() + 4) < 28)
            throw RenderError ("'" + shownAs + "' is damaged: an RF64 file without its 'ds64' chunk");
        claimedEnd = 8 + std::max<juce::int64> (0, (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64.data() + 8));
        rf64DataSize = std::max<juce::int64> (0, (juce::int64) juce::ByteOrder::littleEndianInt64 (ds64.data() + 16));
        const auto ds64Size = (juce::int64) little32 (ds64.data() + 4);
        // The body starts at 20, so the usual 28 bytes put the next chunk at 48. A longer body
        // with a table is stepped over.
        firstChunk = 20 + ds64Size + (ds64Size & 1);
    }

    std::optional<AudioFileHeader> format;
    juce::MemoryBlock fmt;
    std::optional<ChunkWalk::Chunk> audio;
    ChunkWalk (bytes, shownAs, firstChunk, claimedEnd, false)
        .walk (
            "fmt ", "data",
            [&] (const ChunkWalk::Chunk& chunk, bool seenBefore)
            {
                auto body = bytesOf (bytes, chunk, 40); // the extensible format's size
                // Parsed before the test for a second chunk, so the message can show both formats.
                // When seenBefore is true, an earlier call has filled `format`.
                const auto read = readWavFormat (body, shownAs);
                if (seenBefore)
                    throw RenderError (secondFormatChunk (shownAs, "fmt ", *format, read));
                format = read;
                fmt = std::move (body);
            },
            audio);

    if (! format.has_value())
        throw RenderError ("cannot read '" + shownAs + "': a WAV file without a 'fmt ' chunk");
    // Has to come before the divisions by bytesPerFrame() below.
    checkFormat (*format, "WAV", shownAs);

    if (audio.has_value())
    {
        // For RF64 the length comes from 'ds64', as the chunk's own 32-bit field cannot hold a
        // large one. Without a data chunk this block is skipped and the header keeps its initial
        // frame counts.
        format->framesClaimed = (isRf64 ? rf64DataSize : audio->size) / format->bytesPerFrame();
        measureAudio (*format, audio->body, bytes.getSize());
    }
    // Built from the frames found, not those claimed, so a cut file reaches the reader as a
    // shorter but complete one.
    format->readerHeader = makeWavReaderHeader (fmt, format->framesInFile * format->bytesPerFrame());
    return *format;
}

AudioFileHeader readAiffFormat (const juce::MemoryBlock& comm, bool isAifc, const std::string& shownAs)
{
    if (comm.getSize() < 18)
        throw RenderError ("'" + shownAs + "' is damaged: its 'COMM' chunk holds " + std::to_string (comm.getSize()) + " bytes, fewer than 18");

    const auto* data = static_cast<const unsigned char*> (comm.getData());
    AudioFileHeader header;
    header.format = AudioFileHeader::Format::aiff;
    header.numChannels = big16 (data);
    // The frame count sits unaligned at offset 2, and the 10-byte sample rate takes offsets 8 to
    // 17, which is why 18 bytes are the minimum.
    header.framesClaimed = big32 (data + 2);
    header.bitsPerSample = big16 (data + 6);
    header.sampleRate = extendedToWholeHertz (data + 8);

    // The compression type is the four bytes at 18. A shorter AIFC chunk has none to read, and its
    // samples are taken as integers.
    if (isAifc && comm.getSize() >= 22)
    {
        ChunkId type;
        std::memcpy (type.data(), data + 18, 4);
        header.isFloat = is (type, "fl32") || is (type, "FL32");
        if (! header.isFloat && ! is (type, "NONE") && ! is (type, "twos") && ! is (type, "sowt"))
            throw RenderError ("'" + shownAs + "' holds audio compressed as " + quoted (type) + "; only uncompressed and 32-bit float AIFF files are read");
    }
    return header;
}

// FORM, the format chunk with the frame count of the file, and a sound chunk of those frames.
juce::MemoryBlock makeAiffReaderHeader (const ChunkId& type, juce::MemoryBlock comm, juce::int64 frames, juce::int64 audioBytes)
{
    const auto frameCount = juce::ByteOrder::swapIfLittleEndian ((std::uint32_t) frames);
    // comm is passed by value, so the count is patched in this copy. AIFF is big-endian, hence the
    // swap on little-endian machines.
    std::memcpy (static_cast<char*> (comm.getData()) + 2, &frameCount, 4);

    const auto commChunkSize = 8 + (juce::int64) comm.getSize() + (juce::int64) (comm.getSize() & 1);
    juce::MemoryOutputStream out;
    out.write ("FORM", 4);
    // The 16 covers the sound chunk's header and its offset and block size fields. With an 18-byte
    // format and 1000 bytes of audio the sum is 4 + 26 + 16 + 1000 = 1046.
    out.writeIntBigEndian ((int) (std::uint32_t) (4 + commChunkSize + 16 + audioBytes));
    out.write (type.data(), 4);
    out.write ("COMM", 4);
    out.writeIntBigEndian ((int) comm.getSize());
    out.write (comm.getData(), comm.getSize());
    if ((comm.getSize() & 1) != 0)
        out.writeByte (0);
    out.write ("SSND", 4);
    out.writeIntBigEndian ((int) (std::uint32_t) (8 + audioBytes));
    // Zero for both 32-bit fields in one write. The audio then starts right after this header,
    // whatever offset the file itself used.
    out.writeInt64 (0); // offset and block size
    return out.getMemoryBlock();
}

AudioFileHeader checkAiff (FileBytes& bytes, const std::string& shownAs)
{
    const auto form = bytes.require<12> (0, "header");
    const auto type = idAt (form, 8);
    if (! is (type, "AIFF") && ! is (type, "AIFC"))
        throw RenderError ("cannot read '" + shownAs + "': an IFF file that is not AIFF");

    std::optional<AudioFileHeader> format;
    juce::MemoryBlock comm;
    std::optional<ChunkWalk::Chunk> audio;
    ChunkWalk (bytes, shownAs, 12, 8 + (juce::int64) big32 (form.data() + 4), true)
        .walk (
            "COMM", "SSND",
            [&] (const ChunkWalk::Chunk& chunk, bool seenBefore)
            {
                // JUCE reads a compression type after the first 18 bytes where there is room.
                auto body = bytesOf (bytes, chunk, is (type, "AIFC") && chunk.size >= 22 ? 22 : 18);
                // As in the WAV path, parsing comes before the duplicate test so that both formats
                // can be named.
                const auto read = readAiffFormat (body, is (type, "AIFC"), shownAs);
                if (seenBefore)
                    throw RenderError (secondFormatChunk (shownAs, "COMM", *format, read));
                format = read;
                comm = std::move (body);
            },
            audio);

    if (! format.has_value())
        throw RenderError ("cannot read '" + shownAs + "': an AIFF file without a 'COMM' chunk");
    checkFormat (*format, "AIFF", shownAs);

    if (audio.has_value())
    {
        // The sound chunk starts with the offset of the audio and a block size.
        const auto offset = (juce::int64) big32 (bytes.require<4> (audio->body, "'SSND' chunk").data());
        // The chunk's size includes the two 4-byte fields and the offset. A size of 1016 with an
        // offset of 8 leaves 1000 bytes of audio; an offset larger than the chunk leaves 0.
        const auto audioBytes = std::max<juce::int64> (0, audio->size - 8 - offset);
        // The format chunk and the sound chunk each imply a length, and the smaller one counts as
        // the claim.
        format->framesClaimed = std::min (format->framesClaimed, audioBytes / format->bytesPerFrame());
        measureAudio (*format, audio->body + 8 + offset, bytes.getSize());
    }
    else
    {
        // Without a sound chunk the count read from the format chunk has nothing behind it.
        format->framesClaimed = 0;
    }
    format->readerHeader = makeAiffReaderHeader (type, comm, format->framesInFile, format->framesInFile * format->bytesPerFrame());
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
    // Checked before counting, so an unsupported file is refused without decoding it all.
    checkFormat (header, "FLAC", shownAs);
    const auto frames = countFlacFrames (file);
    if (! frames.has_value())
        throw RenderError ("'" + shownAs + "' is damaged: its audio does not match its stream info (" + describeFormat (header) + ")");
    header.framesClaimed = info->framesClaimed;
    // Frames decoded beyond the claimed length are left out. No reader header is made, since
    // openForReader() opens FLAC files directly.
    header.framesInFile = std::min (*frames, info->framesClaimed);
    return header;
}
#endif

// The reader's header from memory, then the audio from the file; seeking
// past the end stops at the end, as in a file.
class AudioOnlyStream : public juce::InputStream
{
public:
    AudioOnlyStream (const juce::File& file, const juce::MemoryBlock& headerToUse, juce::int64 audioStartToUse, juce::int64 audioBytes)
        : stream (file),
          header (headerToUse),
          audioStart (audioStartToUse),
          totalLength ((juce::int64) headerToUse.getSize() + audioBytes)
    {
    }

    bool openedOk() const { return stream.openedOk(); }

    juce::int64 getTotalLength() override { return totalLength; }
    bool isExhausted() override { return position >= totalLength; }
    juce::int64 getPosition() override { return position; }

    bool setPosition (juce::int64 newPosition) override
    {
        // Moves just the logical position; the file is positioned by read(), which needs the right
        // place there in any case.
        position = std::clamp<juce::int64> (newPosition, 0, totalLength);
        return true;
    }

    int read (void* destination, int numBytes) override
    {
        auto* out = static_cast<char*> (destination);
        const auto headerSize = (juce::int64) header.getSize();
        // A negative request counts as 0, and a request past the end is shortened to what is left.
        auto wanted = (int) std::min<juce::int64> (std::max (0, numBytes), totalLength - position);
        int done = 0;

        if (position < headerSize && wanted > 0)
        {
            // One call may span both parts. With a 44-byte header, a read of 100 bytes at position
            // 40 copies 4 from memory and takes the other 96 from the start of the audio.
            const auto now = (int) std::min<juce::int64> (wanted, headerSize - position);
            std::memcpy (out, static_cast<const char*> (header.getData()) + position, (size_t) now);
            done += now;
            wanted -= now;
            position += now;
        }

        // By now the position is at or past the header's end, so the difference is the offset into
        // the audio.
        if (wanted > 0 && stream.setPosition (audioStart + position - headerSize))
        {
            // An error counts as 0 bytes, so the position moves by what was really delivered.
            const auto got = std::max (0, stream.read (out + done, wanted));
            done += got;
            position += got;
        }
        return done;
    }

private:
    juce::FileInputStream stream;
    const juce::MemoryBlock header;
    juce::int64 audioStart, totalLength, position = 0;
};
}

// The header must come from checkAudioFileHeader() for the same file, since audioStart and
// framesInFile are used without a new check. Returns null when the file cannot be opened.
std::unique_ptr<juce::InputStream> openForReader (const juce::File& file, const AudioFileHeader& header)
{
    if (header.format == AudioFileHeader::Format::flac)
    {
        auto stream = std::make_unique<juce::FileInputStream> (file);
        return stream->openedOk() ? std::move (stream) : nullptr;
    }

    auto stream = std::make_unique<AudioOnlyStream> (file, header.readerHeader, header.audioStart, header.framesInFile * header.bytesPerFrame());
    return stream->openedOk() ? std::move (stream) : nullptr;
}

AudioFileHeader checkAudioFileHeader (const juce::File& file, const std::string& shownAs)
{
    FileBytes bytes (file, shownAs);
    const auto magic = bytes.read<4> (0);
    // A file of fewer than four bytes gets a zeroed id, matches no format and ends at the refusal
    // below.
    const auto id = magic.has_value() ? idAt (*magic, 0) : ChunkId {};

    if (is (id, "RIFF") || is (id, "RF64"))
        return checkWav (bytes, shownAs);
    if (is (id, "FORM"))
        return checkAiff (bytes, shownAs);
#ifndef _WIN32
    // An ID3 tag can stand in front of FLAC data, so such a file is tried as FLAC and refused
    // there if no stream info is found.
    if (is (id, "fLaC") || std::memcmp (id.data(), "ID3", 3) == 0)
        return checkFlac (file, shownAs);
#endif

    throw RenderError ("cannot read '" + shownAs + "': not a readable " + std::string (buildHasFlac ? "WAV, AIFF or FLAC" : "WAV or AIFF") + " file");
}

} // namespace velloran::render
