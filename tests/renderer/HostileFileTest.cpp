// Audio files whose headers cannot be true, made here as a few bytes each. Each
// is refused with one line giving its real figures, or rendered only as far as
// its bytes go, in a run limited to 5 s and 2 GB of address space as a folder
// of files from anywhere would be: no crash, no hang, no runaway memory.

#include "RenderError.h"
#include "RendererTestUtils.h"

#include <algorithm>

namespace velloran::render
{

using namespace testutil;

namespace
{
using Bytes = std::string;

Bytes little (std::uint64_t value, int size)
{
    Bytes bytes;
    for (int i = 0; i < size; ++i)
        bytes += (char) ((value >> (8 * i)) & 0xff);
    return bytes;
}

Bytes big (std::uint64_t value, int size)
{
    auto bytes = little (value, size);
    std::reverse (bytes.begin(), bytes.end());
    return bytes;
}

// A chunk holding `body` whose header claims `claimed` bytes (by default, the body's size).
Bytes chunk (const char* name, const Bytes& body, std::int64_t claimed = -1, bool bigEndian = false)
{
    const auto size = claimed < 0 ? (std::uint64_t) body.size() : (std::uint64_t) claimed;
    return Bytes (name, 4) + (bigEndian ? big (size, 4) : little (size, 4)) + body + (body.size() % 2 != 0 ? Bytes (1, '\0') : Bytes());
}

Bytes fmt (std::uint64_t channels = 2, std::uint64_t rate = 48000, std::uint64_t bits = 16)
{
    const auto block = channels * bits / 8;
    return chunk ("fmt ", little (1, 2) + little (channels, 2) + little (rate, 4) + little (rate * block, 4) + little (block, 2) + little (bits, 2));
}

Bytes wav (const Bytes& chunks)
{
    return "RIFF" + little (4 + chunks.size(), 4) + "WAVE" + chunks;
}

const Bytes someAudio = chunk ("data", Bytes (16, '\0'));

const Bytes rate48k ("\x40\x0e\xbb\x80\0\0\0\0\0\0", 10);                     // 48000 as an 80-bit extended number
const Bytes rateJustBelow8k ("\x40\x0b\xf9\xff\xff\xff\xff\xff\xff\xfa", 10); // 7999.99..., 8000 as a double

Bytes aiff (const Bytes& extra, std::uint64_t bits = 16, const Bytes& rate = rate48k)
{
    const auto comm = chunk ("COMM", big (2, 2) + big (4, 4) + big (bits, 2) + rate, -1, true);
    const auto ssnd = chunk ("SSND", Bytes (8 + 16, '\0'), -1, true);
    const auto body = "AIFF" + comm + extra + ssnd;
    return "FORM" + big (body.size(), 4) + body;
}

// 44.1 kHz stereo 16-bit, claiming 2^28 samples, with no audio at all.
Bytes flacClaiming268MSamples()
{
    const std::uint64_t packed = (44100ull << 44) | (1ull << 41) | (15ull << 36) | (1ull << 28);
    return "fLaC" + Bytes ("\x80\0\0\x22", 4) + big (4096, 2) + big (4096, 2) + Bytes (6, '\0') + big (packed, 8) + Bytes (16, '\0');
}

struct HostileFile
{
    const char* name;
    Bytes bytes;
    const char* message; // after "velloran-render: '<path>' "
};

const HostileFile refused[] = {
    { "adtl.wav", wav (fmt() + chunk ("LIST", "adtl", 256)), "is damaged: its 'LIST' chunk claims 256 bytes but only 4 follow" },
    { "smpl.wav", wav (fmt() + chunk ("smpl", Bytes (8, '\0'), 0x80000000) + someAudio),
      "is damaged: its 'smpl' chunk claims 2147483648 bytes but only 32 follow" },
    { "cue.wav", wav (fmt() + chunk ("cue ", Bytes (8, '\0'), 0xfffffff0) + someAudio),
      "is damaged: its 'cue ' chunk claims 4294967280 bytes but only 32 follow" },
    { "inst.wav", wav (fmt() + chunk ("inst", Bytes (8, '\0'), 0x80000000) + someAudio), "is damaged: its 'inst' chunk claims 2147483648 bytes" },
    { "bext.wav", wav (fmt() + chunk ("bext", Bytes (8, '\0'), 0x80000000) + someAudio), "is damaged: its 'bext' chunk claims 2147483648 bytes" },
    { "inst.aiff", aiff (chunk ("INST", Bytes (20, '\0'), 0x80000000, true)), "is damaged: its 'INST' chunk claims 2147483648 bytes" },
    { "1hz.wav", wav (fmt (2, 1) + someAudio), "has a sample rate of 1 Hz; only 8000 to 768000 Hz are supported" },
    { "2.1ghz.wav", wav (fmt (2, 2100000000) + someAudio), "has a sample rate of 2100000000 Hz; only 8000 to 768000 Hz are supported" },
    { "7999hz.aiff", aiff ({}, 16, rateJustBelow8k), "has a sample rate of 7999 Hz; only 8000 to 768000 Hz are supported" },
    { "4bit.wav", wav (fmt (2, 48000, 4) + someAudio), "has 4-bit samples; WAV files are read with 8-, 16-, 24- or 32-bit samples or 32-bit float" },
    { "9bit.wav", wav (fmt (2, 48000, 9) + someAudio), "has 9-bit samples; WAV files are read with" },
    { "65bit.wav", wav (fmt (2, 48000, 65) + someAudio), "has 65-bit samples; WAV files are read with" },
    { "12bit.aiff", aiff ({}, 12), "has 12-bit samples; AIFF files are read with 8-, 16-, 24- or 32-bit samples or 32-bit float" },
    { "two-fmt.wav", wav (fmt() + fmt (1, 44100, 24) + someAudio),
      "has two 'fmt ' chunks: 2 channels, 48000 Hz, 16-bit samples, then 1 channel, 44100 Hz, 24-bit samples" },
    { "65535ch.wav", wav (fmt (65535) + someAudio), "has 65535 channels; only mono and stereo are supported" },
};

class HostileFileTest : public RendererTest
{
protected:
    void write (const char* name, const Bytes& bytes) const { ASSERT_TRUE (folder.getChildFile (name).replaceWithData (bytes.data(), bytes.size())); }

    // As a run over a folder of files from anywhere would be limited.
    RunResult renderBounded (const char* input) const
    {
        auto command = std::string ("timeout 5 prlimit --as=2000000000 ") + shellQuoted (VELLORAN_RENDER_BINARY);
        for (const auto& argument : { path (input), path ("out.wav") })
            command += " " + shellQuoted (argument);
        return runCommand (command, folder);
    }
};
}

TEST_F (HostileFileTest, ImpossibleHeadersAreRefusedWithTheirRealFigures)
{
    for (const auto& file : refused)
    {
        SCOPED_TRACE (file.name);
        write (file.name, file.bytes);

        const auto result = renderBounded (file.name);
        EXPECT_EQ (result.exitCode, exitFailure);
        EXPECT_EQ (result.err.rfind ("velloran-render: '" + path (file.name) + "' " + file.message, 0), 0u) << result.err;
        EXPECT_EQ (std::count (result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
        folder.getChildFile (file.name).deleteFile();
    }
}

TEST_F (HostileFileTest, LengthsBeyondTheFileRenderOnlyWhatItHolds)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* promised;
        int framesHeld;
    };
    const Case cases[] = {
        { "data-claims-256-mb.wav", wav (fmt() + chunk ("data", Bytes (8, '\0'), 256 * 1024 * 1024)), "1398.10 s", 2 },
        { "stream-info-claims-268-m-samples.flac", flacClaiming268MSamples(), "6086.97 s", 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        write (c.name, c.bytes);

        const auto result = renderBounded (c.name);
        EXPECT_EQ (result.exitCode, exitOk) << result.err;
        EXPECT_NE (result.err.find ("its header promises " + std::string (c.promised) + " but it holds 0.00 s of audio"), std::string::npos) << result.err;
        EXPECT_EQ (readAudioFile (path ("out.wav")).audio.getNumSamples(), c.framesHeld);
    }
}

// JUCE's readers never see metadata chunks: not one past the audio that the WAV
// reader would loop on for ever or allocate 2 GB for, nor one that the AIFF
// reader would read past.
TEST_F (HostileFileTest, MetadataIsLeftUnread)
{
    const auto cate = chunk ("cate", Bytes (4, '\0') + "Ab", -1, true); // a tag cut after two letters
    const std::pair<const char*, Bytes> files[] = {
        { "adtl-after-audio.wav", wav (fmt() + someAudio + chunk ("LIST", "adtl", 256)) },
        { "smpl-after-audio.wav", wav (fmt() + someAudio + chunk ("smpl", Bytes (8, '\0'), 0x80000000)) },
        { "cate.aiff", aiff (cate) },
    };

    for (const auto& [name, bytes] : files)
    {
        SCOPED_TRACE (name);
        write (name, bytes);

        const auto result = renderBounded (name);
        EXPECT_EQ (result.exitCode, exitOk) << result.err;
        EXPECT_EQ (result.err, "");
        EXPECT_EQ (readAudioFile (path ("out.wav")).audio.getNumSamples(), 4);
    }
}

} // namespace velloran::render
