// Long files: rendered a block at a time, ten minutes of 48 kHz stereo (230 MB
// as floats in memory) stay within a bound a few times what a short file
// needs; and a render interrupted half-way leaves no file behind.

#include "RenderError.h"
#include "RendererTestUtils.h"

#include <chrono>
#include <csignal>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace velloran::render
{

using namespace testutil;

namespace
{
constexpr double rate = 48000.0;

class LongRenderTest : public RendererTest
{
protected:
    void writeLongInput (int seconds) const
    {
        const auto block = makeTestAudio (2, (int) rate, rate);
        AudioFileWriter writer (path ("long.wav"), 2, rate, OutputBits::int16);
        for (int i = 0; i < seconds; ++i)
            writer.write (block, 0, block.getNumSamples());
        writer.finish();
    }
};
}

TEST_F (LongRenderTest, RendersInBoundedMemory)
{
    constexpr int seconds = 600;
    constexpr long boundKilobytes = 64 * 1024;
    writeLongInput (seconds);

    const auto result = runBinary ({ path ("long.wav"), path ("out.wav"), "--compensate-latency" }, folder);
    ASSERT_EQ (result.exitCode, exitOk) << result.err;
    EXPECT_LT (largestChildMemoryKilobytes(), boundKilobytes);

    const AudioFileReader rendered (path ("out.wav"));
    EXPECT_EQ (rendered.getLengthInHeader(), (juce::int64) (seconds * rate));
}

TEST_F (LongRenderTest, InterruptedRenderLeavesNoFile)
{
    writeLongInput (300);
    const auto before = filesInFolder();

    const auto input = path ("long.wav"), output = path ("out.wav");
    const char* arguments[] = { VELLORAN_RENDER_BINARY, input.c_str(), output.c_str(), nullptr };
    pid_t child = 0;
    ASSERT_EQ (posix_spawn (&child, VELLORAN_RENDER_BINARY, nullptr, nullptr, const_cast<char* const*> (arguments), environ), 0);

    // The temporary output appears before the first block is rendered.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (filesInFolder().size() == before.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_GT (filesInFolder().size(), before.size());

    kill (child, SIGINT);
    int status = 0;
    ASSERT_EQ (waitpid (child, &status, 0), child);
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGINT) << status;
    EXPECT_EQ (filesInFolder(), before);
}

} // namespace velloran::render
