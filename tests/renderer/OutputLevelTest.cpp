// Hot material: a fixed-point output that clips is written with one warning
// giving the peak, the number of clipped samples and an output trim that keeps
// the same render below full scale (which it then does); a float WAV keeps the
// peaks, warns of nothing, and has the header sox expects of a float file.

#include "RenderError.h"
#include "RendererTestUtils.h"

#include <algorithm>
#include <cmath>

namespace velloran::render
{

using namespace testutil;

namespace
{
constexpr double rate = 44100.0;
constexpr int length = 2 * 44100;

std::string textBetween (const std::string& text, const std::string& before, const std::string& after)
{
    const auto start = text.find (before);
    const auto end = start == std::string::npos ? start : text.find (after, start + before.size());
    return end == std::string::npos ? std::string() : text.substr (start + before.size(), end - start - before.size());
}

class OutputLevelTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        // 100 Hz at -0.1 dBFS: the Tube EQ's tilt after the ceiling lifts it past full scale.
        juce::AudioBuffer<float> sine (1, length);
        for (int i = 0; i < length; ++i)
            sine.setSample (0, i, (float) (juce::Decibels::decibelsToGain (-0.1) * std::sin (juce::MathConstants<double>::twoPi * 100.0 * i / rate)));
        writeAudioFile (path ("hot.wav"), sine, rate, OutputBits::int24);
    }

    static int samplesAtFullScale (const juce::AudioBuffer<float>& audio, int bits)
    {
        const auto fullScale = (float) ((1 << (bits - 1)) - 1) / (float) (1 << (bits - 1));
        int count = 0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
            count += std::abs (audio.getSample (0, i)) >= fullScale ? 1 : 0;
        return count;
    }
};
}

TEST_F (OutputLevelTest, ClippingFixedPointOutputWarnsWithPeakCountAndATrimThatKeepsItBelow)
{
    struct Case
    {
        const char* output;
        const char* bits;
        int bitsPerSample;
    };

    for (const auto& c : { Case { "out.wav", "24", 24 }, Case { "out.flac", "16", 16 }, Case { "out.aiff", "24", 24 } })
    {
        SCOPED_TRACE (c.output);
        const auto result = runBinary ({ path ("hot.wav"), path (c.output), "--bits", c.bits }, folder);
        ASSERT_EQ (result.exitCode, exitOk) << result.err;

        const auto clipped = samplesAtFullScale (readAudioFile (path (c.output)).audio, c.bitsPerSample);
        EXPECT_GT (clipped, length / 10);

        // "velloran-render: warning: 'OUT' clips: peak +1.7x dBFS, N samples past
        // full scale; --set outputGain=G keeps it below, --bits 32f keeps ..."
        const auto& err = result.err;
        ASSERT_EQ (err.rfind ("velloran-render: warning: '" + path (c.output) + "' clips: peak +1.7", 0), 0u) << err;
        ASSERT_EQ (std::count (err.begin(), err.end(), '\n'), 1) << err;
        const auto count = textBetween (err, " dBFS, ", " samples past full scale; ");
        const auto trim = textBetween (err, "--set outputGain=", " keeps it below, --bits 32f keeps the peaks in a float WAV\n");
        ASSERT_FALSE (count.empty() || trim.empty()) << err;
        EXPECT_NEAR (std::stoi (count), clipped, clipped / 100);

        const auto trimmed = runBinary ({ path ("hot.wav"), path (c.output), "--bits", c.bits, "--set", "outputGain=" + trim }, folder);
        ASSERT_EQ (trimmed.exitCode, exitOk);
        EXPECT_EQ (trimmed.err, "");
        EXPECT_EQ (samplesAtFullScale (readAudioFile (path (c.output)).audio, c.bitsPerSample), 0);
    }
}

TEST_F (OutputLevelTest, FloatWavKeepsThePeaksQuietlyWithAStandardHeader)
{
    const auto result = runBinary ({ path ("hot.wav"), path ("out.wav"), "--bits", "32f" }, folder);
    ASSERT_EQ (result.exitCode, exitOk);
    EXPECT_EQ (result.err, "");

    const auto rendered = readAudioFile (path ("out.wav"));
    EXPECT_TRUE (rendered.isFloat);
    EXPECT_GT (rendered.audio.getMagnitude (0, length), juce::Decibels::decibelsToGain (1.5f));

    // sox names every header fault it meets at -V3; a float file needs the
    // format chunk's extension size and a fact chunk with the frame count.
    const auto sox = runCommand ("sox -V3 " + shellQuoted (path ("out.wav")) + " -n", folder);
    EXPECT_EQ (sox.exitCode, 0) << sox.err;
    EXPECT_EQ (sox.err.find ("WARN wav"), std::string::npos) << sox.err;

    const auto soxi = runCommand ("soxi -s " + shellQuoted (path ("out.wav")), folder);
    EXPECT_EQ (soxi.out, std::to_string (length) + "\n");

    juce::MemoryBlock bytes;
    ASSERT_TRUE (folder.getChildFile ("out.wav").loadFileAsData (bytes));
    const auto* data = static_cast<const char*> (bytes.getData());
    const auto fact = std::string (data, 100).find ("fact");
    ASSERT_NE (fact, std::string::npos);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (data + fact + 8), (juce::uint32) length);
}

} // namespace velloran::render
