// What the renderer does with files it may not use: a write-protected output is
// refused and left as it was, for root as for an ordinary user, and so is an
// output that is a symbolic link; an input that is a folder or that it may not
// read is named for what it is, and a FIFO or a device is never opened (a FIFO
// would wait for a writer for ever); an input shorter than its header says is
// rendered as far as it goes, and said so.

#include "RenderError.h"
#include "RendererTestUtils.h"

#include <algorithm>
#include <sys/stat.h>
#include <unistd.h>

namespace velloran::render
{

using namespace testutil;

namespace
{
class FileSafetyTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        ::chmod (folder.getFullPathName().toRawUTF8(), 0777); // the ordinary user writes here too
        writeAudioFile (path ("in.wav"), makeTestAudio (2, 4800, 48000.0), 48000.0, OutputBits::int16);
    }

    // An ASSERT in a helper leaves only the helper: after a failed chmod the test is marked as
    // failed but runs on.
    void setMode (const std::string& name, mode_t mode) const { ASSERT_EQ (::chmod (path (name).c_str(), mode), 0); }
};

// Checks that the text starts with the program's name, contains the message and holds one newline
// in all. Failures and warnings are both tested with it.
bool endsWithOneLine (const std::string& err, const std::string& message)
{
    return err.rfind ("velloran-render: ", 0) == 0 && err.find (message) != std::string::npos && std::count (err.begin(), err.end(), '\n') == 1;
}
}

TEST_F (FileSafetyTest, WriteProtectedOutputIsRefusedAndKept)
{
    // Permission bits do not keep root from writing. When the tests run as root, the first pass
    // therefore shows that the renderer heeds the mode itself, and the second covers a user whom
    // the system would stop.
    for (const auto asUser : { false, true })
    {
        SCOPED_TRACE (asUser ? "as an ordinary user" : "as the test's own user");
        ASSERT_TRUE (folder.getChildFile ("protected.wav").replaceWithText ("keep me"));
        setMode ("protected.wav", 0444);

        const std::vector<std::string> arguments { path ("in.wav"), path ("protected.wav") };
        const auto result = asUser ? runBinaryAsUser (arguments, folder) : runBinary (arguments, folder);

        EXPECT_EQ (result.exitCode, exitFailure);
        EXPECT_TRUE (endsWithOneLine (result.err, "cannot write '" + path ("protected.wav") + "': the file is write-protected")) << result.err;
        EXPECT_EQ (folder.getChildFile ("protected.wav").loadFileAsString(), "keep me");
        // The full listing also catches a temporary file left beside the output.
        EXPECT_EQ (filesInFolder(), juce::StringArray ({ "in.wav", "protected.wav" }));
        // Writable again, so that the next pass and the clean-up meet an ordinary file.
        setMode ("protected.wav", 0644);
    }
}

TEST_F (FileSafetyTest, InputThatIsAFolderOrMayNotBeReadIsNamedForWhatItIs)
{
    folder.getChildFile ("folder.wav").createDirectory();
    ASSERT_TRUE (folder.getChildFile ("in.wav").copyFileTo (folder.getChildFile ("private.wav")));
    // Mode 0 stops an ordinary user but not root, which is why the runs below go through
    // runBinaryAsUser.
    setMode ("private.wav", 0);

    struct Case
    {
        const char* input;
        std::string message;
    };
    // "Permission denied" is the system's own text for the error, so the reason has to be passed
    // on from the failed access.
    for (const auto& c : { Case { "folder.wav", "cannot read '" + path ("folder.wav") + "': it is a folder" },
                           Case { "private.wav", "cannot read '" + path ("private.wav") + "': Permission denied" } })
    {
        const auto result = runBinaryAsUser ({ path (c.input), path ("out.wav") }, folder);
        EXPECT_EQ (result.exitCode, exitFailure);
        EXPECT_TRUE (endsWithOneLine (result.err, c.message)) << result.err;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }
}

TEST_F (FileSafetyTest, OnlyRegularFilesAreReadAsInputStateOrPreset)
{
    // Nothing here ever opens the FIFO for writing, so a program that opened it for reading in the
    // usual way would block.
    ASSERT_EQ (::mkfifo (path ("fifo.wav").c_str(), 0644), 0);
    const auto fifo = path ("fifo.wav");

    struct Case
    {
        std::vector<std::string> arguments;
        std::string message;
    };
    const Case cases[] = {
        { { fifo, path ("out.wav") }, "cannot read '" + fifo + "': it is a FIFO, not a regular file" },
        { { path ("in.wav"), path ("out.wav"), "--state", fifo }, "cannot read state file '" + fifo + "': it is a FIFO, not a regular file" },
        { { path ("in.wav"), path ("out.wav"), "--preset-file", fifo }, "cannot read preset '" + fifo + "': it is a FIFO, not a regular file" },
        { { path ("in.wav"), path ("out.wav"), "--state", "/dev/zero" }, "cannot read state file '/dev/zero': it is a device, not a regular file" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        // The timeout command ends the program after 5 seconds and then exits with 124, so a
        // renderer that waits on the FIFO, or reads /dev/zero without end, fails its row instead
        // of hanging the test. Every part is quoted because the command is put together as one
        // string.
        std::string command = "timeout 5 " + shellQuoted (VELLORAN_RENDER_BINARY);
        for (const auto& argument : c.arguments)
            command += " " + shellQuoted (argument);

        const auto result = runCommand (command, folder);
        EXPECT_EQ (result.exitCode, exitFailure); // not 124: it did not wait
        EXPECT_TRUE (endsWithOneLine (result.err, c.message)) << result.err;
        EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    }
}

TEST_F (FileSafetyTest, OutputThatIsASymbolicLinkIsRefusedAndKept)
{
    ASSERT_TRUE (folder.getChildFile ("target.wav").replaceWithText ("keep me"));
    // The second target does not exist, so that link dangles. Writing through it would create
    // missing.wav, which the folder listing below would show.
    for (const std::string target : { "target.wav", "missing.wav" })
    {
        SCOPED_TRACE (target);
        ASSERT_EQ (::symlink (path (target).c_str(), path ("link.wav").c_str()), 0);

        const auto result = runBinary ({ path ("in.wav"), path ("link.wav") }, folder);
        EXPECT_EQ (result.exitCode, exitFailure);
        EXPECT_TRUE (endsWithOneLine (result.err,
                                      "cannot write '" + path ("link.wav") + "': it is a symbolic link (to '" + path (target) + "'); give the path of a file"))
            << result.err;
        EXPECT_TRUE (folder.getChildFile ("link.wav").isSymbolicLink());
        EXPECT_EQ (folder.getChildFile ("target.wav").loadFileAsString(), "keep me");
        EXPECT_EQ (filesInFolder(), juce::StringArray ({ "in.wav", "link.wav", "target.wav" }));
        // Removes the link and not its target. The name has to be free, as symlink fails on one
        // that exists.
        ASSERT_EQ (::unlink (path ("link.wav").c_str()), 0);
    }
}

TEST_F (FileSafetyTest, TruncatedInputIsRenderedAsFarAsItGoesWithAWarning)
{
    constexpr double rate = 48000.0;
    constexpr int promised = 4 * 48000, held = 19 * 4800; // 4 s in the header, 1.9 s of audio
    const auto audio = makeTestAudio (2, promised, rate);

    // Holds the same first 91200 frames as the cut file will, but under a header that tells the
    // truth; its render is what the cut file is measured against.
    juce::AudioBuffer<float> prefix (2, held);
    for (int channel = 0; channel < 2; ++channel)
        prefix.copyFrom (channel, 0, audio, channel, 0, held);

    for (const std::string extension : { ".wav", ".aiff" })
    {
        writeAudioFile (path ("whole" + extension), audio, rate, OutputBits::int16);
        writeAudioFile (path ("prefix" + extension), prefix, rate, OutputBits::int16);

        // The audio comes last in both files: cut it, and part of the next frame.
        juce::MemoryBlock bytes;
        ASSERT_TRUE (folder.getChildFile ("whole" + extension).loadFileAsData (bytes));
        // A frame is 4 bytes, two channels of 16 bits. Dropping 192000 - 91200 = 100800 frames
        // takes off 403200 bytes, and the 3 added back leave an incomplete frame at the end, which
        // must not be rendered. The header is untouched and still promises 4 s.
        const auto cut = bytes.getSize() - (size_t) (promised - held) * 4 + 3;
        ASSERT_TRUE (folder.getChildFile ("cut" + extension).replaceWithData (bytes.getData(), cut));

        for (const std::string latency : { "", "--compensate-latency" })
        {
            SCOPED_TRACE (extension + " " + latency);
            std::vector<std::string> arguments { path ("cut" + extension), path ("out.wav") };
            // Added only when set, as an empty string would still reach the program as an
            // argument.
            if (! latency.empty())
                arguments.push_back (latency);

            const auto result = runBinary (arguments, folder);
            EXPECT_EQ (result.exitCode, exitOk);
            EXPECT_TRUE (endsWithOneLine (result.err, "warning: '" + path ("cut" + extension) + "' ends early: its header promises 4.00 s but it holds 1.90 s"))
                << result.err;

            // Only the two paths change, so the reference is rendered with the same latency option
            // as the cut file.
            arguments[0] = path ("prefix" + extension);
            arguments[1] = path ("expected.wav");
            ASSERT_EQ (runBinary (arguments, folder).exitCode, exitOk);

            const auto rendered = readAudioFile (path ("out.wav")).audio;
            // The length is the same with and without the latency option: one output frame for
            // each whole frame held.
            EXPECT_EQ (rendered.getNumSamples(), held);
            EXPECT_EQ (samplesOf (rendered), samplesOf (readAudioFile (path ("expected.wav")).audio));
        }
    }
}

} // namespace velloran::render
