// A long file is rendered a block at a time: ten minutes of 48 kHz stereo
// (230 MB as floats in memory) stay within a bound a few times what the
// program needs for a short one.

#include "RenderError.h"
#include "RendererTestUtils.h"

namespace velloran::render
{

using namespace testutil;

TEST_F (RendererTest, LongFileRendersInBoundedMemory)
{
    constexpr double rate = 48000.0;
    constexpr int seconds = 600, blockLength = 48000;
    constexpr long boundKilobytes = 64 * 1024;

    {
        const auto block = makeTestAudio (2, blockLength, rate);
        AudioFileWriter writer (path ("long.wav"), 2, rate, OutputBits::int16);
        for (int i = 0; i < seconds; ++i)
            writer.write (block, 0, blockLength);
        writer.finish();
    }

    const auto result = runBinary ({ path ("long.wav"), path ("out.wav"), "--compensate-latency" }, folder);
    ASSERT_EQ (result.exitCode, exitOk) << result.err;
    EXPECT_LT (largestChildMemoryKilobytes(), boundKilobytes);

    const AudioFileReader rendered (path ("out.wav"));
    EXPECT_EQ (rendered.getLengthInHeader(), (juce::int64) seconds * blockLength);
}

} // namespace velloran::render
