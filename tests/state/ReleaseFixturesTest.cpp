// Every state and preset a released version wrote must open in this build
// with the same values, program and A/B slots, and give the same audio for
// the fixtures' test signal (tests/state/fixtures/<version>, written by that
// version's own build: scripts/make-state-fixtures.sh).

#include "FixtureFiles.h"
#include "PluginProcessor.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{
using namespace fixtures;

const juce::File fixturesFolder { VELLORAN_RELEASE_FIXTURES_DIR };

// How far this build's audio may lie from a release's. The engine's sound is
// unchanged since 1.0.0, so it is bit for bit; a deliberate change of sound
// lists here the version and cases it changes, and why.
constexpr double allowedDifference = 0.0;

struct Fixture
{
    juce::File expected;     // what the release restored
    juce::MemoryBlock state; // what it saved (a preset: saved after loading)
};

juce::MemoryBlock readBlock (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block;
}

// A preset file is held the way the release did: loaded, saved, reopened.
juce::MemoryBlock stateAfterLoading (const juce::File& preset)
{
    VelloranAudioProcessor processor;
    EXPECT_EQ (processor.loadPresetFile (preset), "") << preset.getFullPathName();
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}

std::vector<Fixture> fixturesOf (const juce::File& release)
{
    std::vector<Fixture> found;
    for (const auto& entry : juce::RangedDirectoryIterator (release, true, "*.expected"))
    {
        const auto expected = entry.getFile();
        const auto stem = expected.getFileNameWithoutExtension();
        const auto preset = expected.getSiblingFile (stem + ".xml");
        found.push_back ({ expected, preset.existsAsFile() ? stateAfterLoading (preset) : readBlock (expected.getSiblingFile (stem + ".state")) });
    }
    return found;
}

void expectSameValues (const Values& actual, const Values& expected, const juce::String& what)
{
    ASSERT_GE (actual.size(), expected.size()) << what;
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ (actual[i].first, expected[i].first) << what;
        EXPECT_EQ (actual[i].second, expected[i].second) << what << ": " << expected[i].first;
    }
}

// Each release's folder holds its test signal and, per situation, what it
// saved and what that restored to.
void checkRelease (const juce::File& release)
{
    const auto signal = readAudio (release.getChildFile ("signal.f32"), numChannels);
    ASSERT_GT (signal.getNumSamples(), 0) << release.getFullPathName();

    for (const auto& fixture : fixturesOf (release))
    {
        const auto what = fixture.expected.getRelativePathFrom (fixturesFolder);
        const auto expected = restoredFromText (fixture.expected.loadFileAsString());
        ASSERT_EQ (expected.values.size(), 13u) << what;

        juce::AudioBuffer<float> audio;
        const auto restored = restoreInNewInstance (fixture.state, signal, audio);

        EXPECT_EQ (restored.program, expected.program) << what;
        EXPECT_EQ (restored.activeSlot, expected.activeSlot) << what;
        EXPECT_EQ (restored.otherSlotHeld, expected.otherSlotHeld) << what;
        EXPECT_EQ (restored.userPreset, expected.userPreset) << what;
        expectSameValues (restored.values, expected.values, what);
        expectSameValues (restored.otherSlotValues, expected.otherSlotValues, what + " (other slot)");

        const auto expectedAudio = readAudio (fixture.expected.withFileExtension (".f32"), numChannels);
        EXPECT_LE (largestDifference (audio, expectedAudio), allowedDifference) << what;
    }
}

TEST (ReleaseFixtures, EveryStateAndPresetOpensTheSameAndSoundsTheSame)
{
    // 15 situations and 3 presets of 1.0.0.
    ASSERT_EQ (fixturesOf (fixturesFolder.getChildFile ("1.0.0")).size(), 18u);

    for (const auto& release : fixturesFolder.findChildFiles (juce::File::findDirectories, false))
        checkRelease (release);
}

} // namespace
} // namespace velloran
