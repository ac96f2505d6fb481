/*
 * Restores host states saved with earlier releases into new instances and checks that values and
 * audio come back unchanged. Each folder of fixtures holds one input signal shared by its states,
 * and each state has its expected values and audio beside it. The format picks the states by file
 * suffix, so the same folders serve both formats.
 */
#include "FixtureFiles.h"
#include "ReleaseFixtureChecks.h"

namespace velloran::hostcheck
{

namespace
{
juce::String suffixOf (Format format)
{
    return format == Format::vst3 ? ".vst3.state" : ".lv2.state";
}

// One saved host block: a new instance restores it, then plays the signal.
void checkHostBlock (const juce::File& hostState, const juce::AudioBuffer<float>& signal, const InstanceFactory& load, CheckLog& log)
{
    using namespace fixtures;
    // Cut at the first full stop, so "a.vst3.state" leads to "a.expected" and "a.f32". A stem must
    // not contain a full stop itself, and the states of both formats share one set of expected
    // files.
    const auto stem = hostState.getFileName().upToFirstOccurrenceOf (".", false, false);
    const auto label = hostState.getParentDirectory().getFileName() + "/" + hostState.getFileName();
    const auto expected = restoredFromText (hostState.getSiblingFile (stem + ".expected").loadFileAsString());
    const auto expectedAudio = readAudio (hostState.getSiblingFile (stem + ".f32"), numChannels);

    auto loaded = load (sampleRate, blockSize);
    if (! log.expect (loaded.instance != nullptr, label + ": loads"))
        return;

    juce::MemoryBlock block;
    hostState.loadFileAsData (block);
    const auto audio = restoreAndRender (*loaded.instance, block, signal);
    const auto values = hostedCounterparts (expected.values, readValues (*loaded.instance));

    // Keeps the first difference only, for the log line; empty means that the values compared are
    // equal.
    juce::String mismatch;
    for (size_t i = 0; i < values.size() && mismatch.isEmpty(); ++i)
        if (values[i] != expected.values[i].second)
            mismatch = expected.values[i].first + " reads " + juce::String (values[i], 9) + ", saved " + juce::String (expected.values[i].second, 9);

    // The sizes are compared as well, because a list that came back too short would otherwise pass
    // with no mismatch found.
    log.expect (values.size() == expected.values.size() && mismatch.isEmpty(), label + ": the host reads the saved values " + mismatch);
    // No tolerance: a single sample that differs at all fails the check.
    log.expect (largestDifference (audio, expectedAudio) == 0.0, label + ": the same audio");
}
} // namespace

void checkReleaseFixtures (Format format, const InstanceFactory& load, const juce::File& folder, CheckLog& log)
{
    const auto releases = folder.findChildFiles (juce::File::findDirectories, false);
    // An empty or wrong folder would otherwise run no checks and look like a success. The check on
    // each release's signal and blocks below guards against the same.
    log.expect (! releases.isEmpty(), "release fixtures in " + folder.getFullPathName());

    for (const auto& release : releases)
    {
        const auto signal = fixtures::readAudio (release.getChildFile ("signal.f32"), fixtures::numChannels);
        const auto blocks = release.findChildFiles (juce::File::findFiles, false, "*" + suffixOf (format));
        log.expect (signal.getNumSamples() > 0 && ! blocks.isEmpty(), release.getFileName() + ": signal and host blocks");

        for (const auto& block : blocks)
            checkHostBlock (block, signal, load, log);
    }
}

} // namespace velloran::hostcheck
