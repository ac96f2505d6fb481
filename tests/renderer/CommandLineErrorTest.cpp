// Every bad command line gets one line on stderr and its exit code, from the
// real program, and leaves no output or temporary file behind.

#include "ProgramLookup.h"
#include "RenderError.h"
#include "RendererTestUtils.h"

#include <algorithm>

namespace velloran::render
{

using namespace testutil;

namespace
{
// One row of the table below. The arguments go through resolved before the run, and message has
// only to occur somewhere in the line on stderr, so a row can leave out the parts that depend on
// the test folder.
struct BadCommandLine
{
    std::vector<std::string> arguments; // "@name" is a file in the test folder
    int exitCode;
    const char* message;
};

// The rows run in turn in one folder that SetUp fills once, so a file left by one row also fails
// the comparison of every row after it. A new "@name" needs its file made in SetUp, unless the row
// is about its absence, as with missing.wav or nowhere. An unsupported format counts as
// exitFailure for the input but as exitUsage for the output.
const BadCommandLine badCommandLines[] = {
    { {}, exitUsage, "expected INPUT and OUTPUT" },
    { { "@in.wav" }, exitUsage, "expected INPUT and OUTPUT" },
    { { "@in.wav", "@out.wav", "--fast" }, exitUsage, "unknown option '--fast'" },
    { { "@in.wav", "@out.wav", "--block" }, exitUsage, "--block needs a value" },
    { { "@in.wav", "@out.wav", "--block", "0" }, exitUsage, "--block expects a whole number" },
    { { "@in.wav", "@out.wav", "--bits", "8" }, exitUsage, "--bits expects 16, 24 or 32f" },
    { { "@missing.wav", "@out.wav" }, exitFailure, "does not exist" },
    { { "@text.wav", "@out.wav" }, exitFailure, "not a readable WAV, AIFF or FLAC" },
    { { "@in.mp3", "@out.wav" }, exitFailure, "unsupported input format" },
    { { "@in.wav", "@out.mp3" }, exitUsage, "unsupported output format" },
    { { "@three.wav", "@out.wav" }, exitFailure, "has 3 channels; only mono and stereo" },
    { { "@in.wav", "@out.flac", "--bits", "32f" }, exitUsage, "FLAC cannot hold 32-bit float" },
    { { "@in.wav", "@out.aiff", "--bits", "32f" }, exitUsage, "AIFF cannot hold 32-bit float" },
    { { "@in.wav", "@out.wav", "--set", "tone=1" }, exitUsage, "unknown parameter 'tone'" },
    { { "@in.wav", "@out.wav", "--set", "drive=lots" }, exitUsage, "value for 'drive' is not a number" },
    { { "@in.wav", "@out.wav", "--set", "drive=0.5x" }, exitUsage, "value for 'drive' is not a number" },
    { { "@in.wav", "@out.wav", "--set", "drive" }, exitUsage, "--set expects ID=VALUE" },
    { { "@in.wav", "@out.wav", "--set", "drive=85x" }, exitUsage, "value for 'drive' is not a number" },
    { { "@in.wav", "@out.wav", "--set", "drive=0x10" }, exitUsage, "value for 'drive' is not a number" },
    { { "@in.wav", "@out.wav", "--set", "outputGain=-3 dBFS" }, exitUsage, "value for 'outputGain' is not a number" },
    { { "@in.wav", "@out.wav", "--set", "drive=" }, exitUsage, "value for 'drive' is not a number" },
    { { "@in.wav", "@out.wav", "--set", "drive=150" }, exitUsage, "'drive' must lie between 0% and 100%, got '150'" },
    { { "@in.wav", "@out.wav", "--set", "h2=-0.5" }, exitUsage, "'h2' must lie between 0 and 100" },
    { { "@in.wav", "@out.wav", "--set", "outputGain=20dB" }, exitUsage, "'outputGain' must lie between -12.0 dB and 12.0 dB" },
    { { "@in.wav", "@out.wav", "--set", "power=0.5" }, exitUsage, "switch 'power' takes 0 or 1" },
    { { "@in.wav", "@out.wav", "--set", "power=maybe" }, exitUsage, "switch 'power' takes 0 or 1 (or on/off, yes/no, true/false)" },
    { { "@in.wav", "@out.wav", "--preset", "EL84" }, exitUsage, "unknown program 'EL84'" },
    { { "@in.wav", "@out.wav", "--preset", "7" }, exitUsage, "no program with index 7" },
    { { "@in.wav", "@out.wav", "--state", "@missing.state" }, exitFailure, "cannot read state file" },
    { { "@in.wav", "@out.wav", "--state", "@text.wav" }, exitFailure, "is not a Velloran saved state" },
    { { "@in.wav", "@out.wav", "--state", "@looping.state" }, exitFailure, "is not a Velloran saved state: it holds a processing instruction" },
    { { "@in.wav", "@out.wav", "--state", "@overlong.state" }, exitFailure, "is not a Velloran saved state: it is not valid text" },
    { { "@in.wav", "@out.wav", "--state", "@entities.state" }, exitFailure, "is not a Velloran saved state: it holds a document type" },
    { { "@in.wav", "@out.wav", "--state", "@huge.state" }, exitFailure, "is not a Velloran saved state: it is larger than 1 MB" },
    { { "@in.wav", "@out.wav", "--preset-file", "@text.wav" }, exitFailure, "cannot be used: The file is not valid XML" },
    { { "@in.wav", "@out.wav", "--preset-file", "@missing.xml" }, exitFailure, "cannot be used: The file does not exist" },
    { { "@in.wav", "@out.wav", "--preset-file", "@presets/other.xml" }, exitFailure, "cannot be used: The file holds another product's settings" },
    { { "@in.wav", "@out.wav", "--preset", "other", "--preset-folder", "@presets" }, exitFailure, "preset 'other' cannot be used" },
    { { "@in.wav", "@out.wav", "--preset", "nothing", "--preset-folder", "@presets" }, exitUsage, "no user preset of that name" },
    { { "@in.wav", "@out.wav", "--preset", "300B", "--preset-file", "@presets/other.xml" }, exitUsage, "give --preset or --preset-file, not both" },
    { { "@in.wav", "@out.wav", "--preset-file" }, exitUsage, "--preset-file needs a value" },
    { { "@in.wav", "@in.wav" }, exitUsage, "is the input file" },
    { { "@in.wav", "@sub/../in.wav" }, exitUsage, "is the input file" },
    { { "@in.wav", "@link.wav" }, exitUsage, "is the input file" },
    { { "@in.wav", "@nowhere/out.wav" }, exitFailure, "the folder does not exist" },
    { { "@in.wav", "@sub" }, exitUsage, "unsupported output format" },
    { { "@in.wav", "@taken.wav" }, exitFailure, "is a folder" },
    { { "--demo", "@a.wav", "@b.wav" }, exitUsage, "--demo takes at most one OUTPUT" },
};

class CommandLineErrorTest : public RendererTest
{
protected:
    void SetUp() override
    {
        RendererTest::SetUp();
        writeAudioFile (path ("in.wav"), makeTestAudio (2, 4800, 48000.0), 48000.0, OutputBits::int16);
        // A valid file apart from its channel count, so the refusal can only come from there.
        writeAudioFile (path ("three.wav"), makeTestAudio (3, 4800, 48000.0), 48000.0, OutputBits::int16);
        folder.getChildFile ("in.mp3").replaceWithText ("ID3");
        folder.getChildFile ("text.wav").replaceWithText ("this is not audio");
        folder.getChildFile ("sub").createDirectory();
        // A folder with a supported extension gets past the format check and is refused as a
        // folder, while "sub", which has none, is refused for its format.
        folder.getChildFile ("taken.wav").createDirectory();
        // JUCE makes the link at the path given as argument, pointing to the file it is called on:
        // link.wav leads to in.wav, so writing there would overwrite the input.
        folder.getChildFile ("in.wav").createSymbolicLink (folder.getChildFile ("link.wav"), false);
        // Also creates the parent folder presets, which has to exist before the text can be
        // written.
        folder.getChildFile ("presets/other.xml").create();
        // Well-formed XML with a foreign root element, so that it passes the XML check that
        // text.wav fails and is refused for its product instead.
        folder.getChildFile ("presets/other.xml").replaceWithText ("<?xml version=\"1.0\"?><OtherSynthPatch cutoff=\"0.5\"/>");

        // Blocks the plug-in refuses unread: JUCE's reader loops for ever on
        // the first and reads the second's overlong form as other text.
        writeStateBlock ("looping.state", "<VelloranState selectedPreset=\"1\"><?pi?>text<PARAM id=\"drive\" value=\"0.5\"/></VelloranState>");
        // A hex escape takes in all the hex digits that follow it. The escaped quote ends the last
        // one here; a digit or a letter from a to f put in between would change the byte.
        writeStateBlock ("overlong.state", "<VelloranState selectedPreset=\"1\"><PARAM id=\"drive\" value=\"0.5\xc0\xae\"/></VelloranState>");
        // And those it refuses for their size or their entities, before reading them whole.
        writeStateBlock ("entities.state", "<!DOCTYPE v [<!ENTITY a \"aaaaaaaaaa\">]><VelloranState x=\"&a;\"/>");
        // 2 * 1024 * 1024 is 2097152 characters in the attribute alone, twice the 1 MB the message
        // names.
        writeStateBlock ("huge.state", "<VelloranState x=\"" + std::string (2 * 1024 * 1024, 'v') + "\"/>");
    }

    // Builds the block by hand from raw text, because the malformed roots above could not be had
    // by writing out a parsed XML element.
    void writeStateBlock (const char* name, const std::string& root) const
    {
        const auto text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> " + root;
        juce::MemoryOutputStream block;
        block.writeInt (0x21324356);
        // The length takes in the closing zero byte but not the two four-byte integers in front: a
        // text of 100 bytes gives a length of 101 and a block of 109 bytes.
        block.writeInt ((int) text.size() + 1);
        block.write (text.data(), text.size());
        block.writeByte (0);
        folder.getChildFile (name).replaceWithData (block.getData(), block.getDataSize());
    }

    // Turns "@in.wav" into the full path of in.wav in the test folder and passes "--block" or
    // "drive=0.5x" through unchanged. The folder is known only at run time, so the static table
    // cannot hold the paths itself.
    std::vector<std::string> resolved (const std::vector<std::string>& arguments) const
    {
        std::vector<std::string> result;
        for (const auto& argument : arguments)
            result.push_back (! argument.empty() && argument[0] == '@' ? path (argument.substr (1)) : argument);
        return result;
    }
};
}

TEST_F (CommandLineErrorTest, EachBadCommandLineFailsWithOneClearLineAndLeavesNoFile)
{
    // Taken after SetUp, so it lists the prepared files, and both a new file and a lost one show
    // as a difference.
    const auto before = filesInFolder();

    for (const auto& bad : badCommandLines)
    {
        const auto result = runBinary (resolved (bad.arguments), folder);
        // The rows share the expectations below, so the trace tells which one failed. These are
        // EXPECT and not ASSERT so that one bad row does not hide the rest.
        SCOPED_TRACE (std::string ("expecting: ") + bad.message);

        EXPECT_EQ (result.exitCode, bad.exitCode);
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ (result.err.rfind ("velloran-render: ", 0), 0u) << result.err;
        EXPECT_NE (result.err.find (bad.message), std::string::npos) << result.err;
        EXPECT_EQ (std::count (result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_TRUE (result.out.empty()) << result.out;
        EXPECT_EQ (filesInFolder(), before);
    }
}

TEST (ProgramLookupTest, IndexWholeNameOrUniquePrefixWithoutRegardToCase)
{
    const std::vector<std::string> names { "300B - Single-Ended Triode", "6L6GC - Push-Pull", "KT66 - Tetrode", "KT88 - Tetrode" };

    struct Case
    {
        const char* text;
        int index;
    };
    // "3" is also the start of "300B" alone, yet it must give index 3 and not 0: a plain number is
    // taken as an index before names are tried. "300B" is no number and goes by prefix, and "6l"
    // finds "6L6GC" whatever the case.
    for (const auto& c : { Case { "300B", 0 }, Case { "300b - single-ended triode", 0 }, Case { "6l", 1 }, Case { "kt8", 3 }, Case { "3", 3 } })
        EXPECT_EQ (findProgram (names, c.text), c.index) << c.text;

    struct Bad
    {
        const char* text;
        const char* message;
    };
    // "KT" fits both KT66 and KT88. "4" is one past the last index, 3. The empty text is a prefix
    // of all four names but has to be reported as unknown, not as ambiguous.
    for (const auto& c :
         { Bad { "KT", "is ambiguous" }, Bad { "4", "no program with index 4" }, Bad { "EL34", "unknown program" }, Bad { "", "unknown program" } })
    {
        try
        {
            findProgram (names, c.text);
            // Reached only when findProgram returns instead of throwing; without it an accepted
            // bad name would pass unnoticed.
            ADD_FAILURE() << "accepted '" << c.text << "'";
        }
        catch (const RenderError& error)
        {
            EXPECT_EQ (error.exitCode, exitUsage);
            EXPECT_NE (std::string (error.what()).find (c.message), std::string::npos) << error.what();
        }
    }
}

} // namespace velloran::render
