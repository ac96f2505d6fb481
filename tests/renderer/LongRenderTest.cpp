// Long files: rendered a block at a time, ten minutes of 48 kHz stereo (230 MB
// as floats in memory) stay within a bound a few times what a short file
// needs; a render interrupted half-way leaves no file behind, and one
// terminated at any moment near its end leaves the whole output or none, and
// never its temporary file.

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
    pid_t startRender() const
    {
        const auto input = path ("long.wav"), output = path ("out.wav");
        const char* arguments[] = { VELLORAN_RENDER_BINARY, input.c_str(), output.c_str(), nullptr };
        pid_t child = 0;
        EXPECT_EQ (posix_spawn (&child, VELLORAN_RENDER_BINARY, nullptr, nullptr, const_cast<char* const*> (arguments), environ), 0);
        return child;
    }

    static int waitFor (pid_t child)
    {
        int status = 0;
        EXPECT_EQ (waitpid (child, &status, 0), child);
        return status;
    }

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

    const auto child = startRender();

    // The temporary output appears before the first block is rendered.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (30);
    while (filesInFolder().size() == before.size() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    EXPECT_GT (filesInFolder().size(), before.size());

    kill (child, SIGINT);
    const auto status = waitFor (child);
    EXPECT_TRUE (WIFSIGNALED (status) && WTERMSIG (status) == SIGINT) << status;
    EXPECT_EQ (filesInFolder(), before);
}

TEST_F (LongRenderTest, TerminatedNearItsEndLeavesTheWholeOutputOrNone)
{
    using Clock = std::chrono::steady_clock;
    writeLongInput (20);
    const auto start = Clock::now();
    ASSERT_EQ (waitFor (startRender()), 0);
    const auto renderTime = Clock::now() - start;
    ASSERT_TRUE (folder.getChildFile ("out.wav").deleteFile());

    // From 60% of the render's time to 120%: the last blocks, the header, the move into place.
    constexpr int tries = 30;
    for (int i = 0; i < tries; ++i)
    {
        const auto child = startRender();
        std::this_thread::sleep_for (renderTime * (60 + 60 * i / tries) / 100);
        kill (child, SIGTERM);
        waitFor (child);

        // A signal after the move finds the output whole; one before takes the temporary away.
        const auto files = filesInFolder();
        EXPECT_TRUE (files == juce::StringArray ({ "long.wav" }) || files == juce::StringArray ({ "long.wav", "out.wav" }))
            << "try " << i << ": " << files.joinIntoString (", ");
        if (files.contains ("out.wav"))
        {
            EXPECT_EQ (AudioFileReader (path ("out.wav")).getLength(), (juce::int64) (20 * rate)) << "try " << i;
        }
        folder.getChildFile ("out.wav").deleteFile();
    }
}

} // namespace velloran::render
