// Each format, channel count and sample format: the file reads back as written
// (exactly for 32-bit float, within one step for integers), and a render keeps
// the input's rate, channels, length and sample format.

#include "RendererTestUtils.h"

#include <cmath>

namespace velloran::render
{

using namespace testutil;

namespace
{
// One row per case. The depth appears twice because bits is what the writer takes, while
// bitsPerSample is the plain number that the reader's report and the step size are checked
// against.
struct FormatCase
{
    const char* extension;
    int numChannels;
    OutputBits bits;
    int bitsPerSample;
};

constexpr double oddRate = 44100.0;
// Odd, so an even block size leaves a short last block; padding the output to whole blocks would
// fail the length checks.
constexpr int oddLength = 12345;
}

TEST_F (RendererTest, EachFormatRoundTripsAndRenderKeepsRateChannelsLengthAndDepth)
{
    const FormatCase cases[] = {
        { ".wav", 1, OutputBits::int16, 16 },  { ".wav", 2, OutputBits::int16, 16 },   { ".wav", 1, OutputBits::int24, 24 },
        { ".wav", 2, OutputBits::int24, 24 },  { ".wav", 1, OutputBits::float32, 32 }, { ".wav", 2, OutputBits::float32, 32 },
        { ".aiff", 1, OutputBits::int16, 16 }, { ".aif", 2, OutputBits::int24, 24 },   { ".aiff", 2, OutputBits::int16, 16 },
        { ".aif", 1, OutputBits::int24, 24 },  { ".flac", 1, OutputBits::int16, 16 },  { ".flac", 2, OutputBits::int16, 16 },
        { ".flac", 1, OutputBits::int24, 24 }, { ".flac", 2, OutputBits::int24, 24 },
    };

    // File names depend on the extension alone, so the six .wav rows reuse in.wav and out.wav, and
    // a later row replaces what an earlier one left.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::string (c.extension) + " " + std::to_string (c.numChannels) + " ch " + std::to_string (c.bitsPerSample) + " bit");
        const auto input = path (std::string ("in") + c.extension);
        const auto output = path (std::string ("out") + c.extension);
        const auto audio = makeTestAudio (c.numChannels, oddLength, oddRate);

        writeAudioFile (input, audio, oddRate, c.bits);
        const auto readBack = readAudioFile (input);
        // Fatal checks, since the sample loop below indexes readBack by the expected channels and
        // length.
        ASSERT_EQ (readBack.audio.getNumChannels(), c.numChannels);
        ASSERT_EQ (readBack.audio.getNumSamples(), oddLength);
        EXPECT_EQ (readBack.sampleRate, oddRate);
        EXPECT_EQ (readBack.bitsPerSample, c.bitsPerSample);

        // One integer step at full scale 1.0: 16 bits give 1/32768, 24 bits give 1/8388608. Float
        // takes the zero branch, which demands exact equality and also avoids shifting an int by
        // 31.
        const auto step = c.bits == OutputBits::float32 ? 0.0f : 1.0f / (float) (1 << (c.bitsPerSample - 1));
        float worst = 0.0f;
        for (int channel = 0; channel < c.numChannels; ++channel)
            for (int i = 0; i < oddLength; ++i)
                worst = std::max (worst, std::abs (readBack.audio.getSample (channel, i) - audio.getSample (channel, i)));
        EXPECT_LE (worst, step);

        const auto result = runInProcess ({ input, output });
        ASSERT_EQ (result.exitCode, 0) << result.err;

        const auto rendered = readAudioFile (output);
        EXPECT_EQ (rendered.audio.getNumChannels(), c.numChannels);
        EXPECT_EQ (rendered.audio.getNumSamples(), oddLength);
        EXPECT_EQ (rendered.sampleRate, oddRate);
        EXPECT_EQ (rendered.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ (rendered.isFloat, c.bits == OutputBits::float32);
        // The other checks on the output would pass for a silent file. The input's tone has
        // amplitude 0.4, so a peak above 0.1 shows that signal came through.
        EXPECT_GT (rendered.audio.getMagnitude (0, oddLength), 0.1f);
    }

    // .wav, .aiff, .aif and .flac each leave one input and one output; hidden files are not
    // counted.
    EXPECT_EQ (filesInFolder().size(), 8); // in and out of four extensions, no temporaries left
}

} // namespace velloran::render
