#pragma once

#include "AudioFileIO.h"
#include "Renderer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace velloran::render::testutil
{

struct RunResult
{
    int exitCode = -1;
    std::string out, err;
};

// Runs the tool in this process, as main() would.
inline RunResult runInProcess (const std::vector<std::string>& arguments)
{
    std::ostringstream out, err;
    const auto code = runRenderer (arguments, out, err);
    return { code, out.str(), err.str() };
}

// Runs the built velloran-render program, so that crashes and exit codes are real.
RunResult runBinary (const std::vector<std::string>& arguments, const juce::File& workFolder);

// The same as an ordinary user (nobody) when the tests run as root, who may
// read and write any file whatever its mode.
RunResult runBinaryAsUser (const std::vector<std::string>& arguments, const juce::File& workFolder);

// The largest resident memory of any program run so far, in kilobytes.
long largestChildMemoryKilobytes();

std::string shellQuoted (const std::string& text);

// Runs a shell command; its exit status and what it printed on stdout and stderr.
RunResult runCommand (const std::string& command, const juce::File& workFolder);

// Noise plus a low tone, different on each channel, so that channel mix-ups show.
juce::AudioBuffer<float> makeTestAudio (int numChannels, int numSamples, double sampleRate);

// Every sample, channel after channel, for comparing whole renders.
std::vector<float> samplesOf (const juce::AudioBuffer<float>& audio);

// A test's own folder under the system temp, removed afterwards.
class RendererTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    std::string path (const std::string& name) const { return folder.getChildFile (name).getFullPathName().toStdString(); }
    juce::StringArray filesInFolder() const;

    juce::File folder;
};

} // namespace velloran::render::testutil
