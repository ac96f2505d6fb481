/*
 * Runs shell commands for the renderer's tests and supplies their audio and scratch folders. Both
 * ways of running the program build one quoted command line for runCommand, which waits for it to
 * end and reads its output back through two files in the work folder. The fixture makes a new
 * folder for each test, so a derived SetUp has to call this one before it writes there.
 */
#include "RendererTestUtils.h"

#include <cmath>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace velloran::render::testutil
{

std::string shellQuoted (const std::string& text)
{
    std::string quoted = "'";
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and opens it again: it's becomes 'it'\''s'.
    for (auto c : text)
        quoted += c == '\'' ? std::string ("'\\''") : std::string (1, c);
    return quoted + "'";
}

namespace
{
std::string commandFor (const std::vector<std::string>& arguments)
{
    std::string command = shellQuoted (VELLORAN_RENDER_BINARY);
    for (const auto& argument : arguments)
        command += " " + shellQuoted (argument);
    return command;
}
}

RunResult runBinary (const std::vector<std::string>& arguments, const juce::File& workFolder)
{
    return runCommand (commandFor (arguments), workFolder);
}

RunResult runBinaryAsUser (const std::vector<std::string>& arguments, const juce::File& workFolder)
{
    // Switching user needs root's rights, so a run by anyone else keeps its own user.
    const auto asUser = geteuid() == 0 ? std::string ("setpriv --reuid=65534 --regid=65534 --clear-groups ") : std::string();
    return runCommand (asUser + commandFor (arguments), workFolder);
}

long largestChildMemoryKilobytes()
{
    rusage usage {};
    // Covers only children already waited for, and the maximum never goes down, so a large program
    // run earlier in this process still shows.
    getrusage (RUSAGE_CHILDREN, &usage);
    return usage.ru_maxrss;
}

RunResult runCommand (const std::string& commandToRun, const juce::File& workFolder)
{
    const auto outFile = workFolder.getChildFile ("stdout.txt");
    const auto errFile = workFolder.getChildFile ("stderr.txt");
    const auto command =
        commandToRun + " >" + shellQuoted (outFile.getFullPathName().toStdString()) + " 2>" + shellQuoted (errFile.getFullPathName().toStdString());

    const auto status = std::system (command.c_str());

    RunResult result;
    // A shell ended by a signal gives 128 plus the signal's number, so SIGKILL (9) reads as 137.
    result.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
    result.out = outFile.loadFileAsString().toStdString();
    result.err = errFile.loadFileAsString().toStdString();
    outFile.deleteFile();
    errFile.deleteFile();
    return result;
}

juce::AudioBuffer<float> makeTestAudio (int numChannels, int numSamples, double sampleRate)
{
    juce::AudioBuffer<float> audio (numChannels, numSamples);
    // The fixed seed repeats the same noise on each call; a second channel draws on from where the
    // first stopped.
    juce::Random random (1234);

    for (int channel = 0; channel < numChannels; ++channel)
        for (int i = 0; i < numSamples; ++i)
        {
            const auto tone = 0.4 * std::sin (juce::MathConstants<double>::twoPi * (110.0 + 55.0 * channel) * i / sampleRate);
            audio.setSample (channel, i, (float) (tone + 0.1 * (random.nextDouble() - 0.5)));
        }

    return audio;
}

std::vector<float> samplesOf (const juce::AudioBuffer<float>& audio)
{
    std::vector<float> samples;
    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        samples.insert (samples.end(), audio.getReadPointer (channel), audio.getReadPointer (channel) + audio.getNumSamples());
    return samples;
}

void RendererTest::SetUp()
{
    folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velloran-render-test-" + juce::Uuid().toString());
    ASSERT_TRUE (folder.createDirectory().wasOk());
}

void RendererTest::TearDown()
{
    folder.deleteRecursively();
}

juce::StringArray RendererTest::filesInFolder() const
{
    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        names.add (entry.getFile().getFileName());
    // Directory order is not fixed, and tests compare whole lists.
    names.sort (false);
    return names;
}

} // namespace velloran::render::testutil
