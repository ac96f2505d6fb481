// The program's output equals the processor driven in this process as a host
// would drive it, with the same input, block size and settings, sample for sample.

#include "PluginProcessor.h"
#include "RendererTestUtils.h"

namespace velloran::render
{

using namespace testutil;

namespace
{
struct Setting
{
    const char* id;
    float value;
};

// One set-up, applied twice: as command-line arguments for the program and as direct calls in
// renderInProcess. A new field has to reach both sides, or they stop describing the same render.
struct EquivalenceCase
{
    int numChannels;
    double sampleRate;
    int blockSize;
    int program;     // -1: none
    bool savedState; // a state block with program 2 and a trim of -3 dB, loaded first
    std::vector<Setting> settings;
};

// Takes the value in the parameter's own units, such as -3 for a gain in dB, and converts it to
// the 0 to 1 range that setValueNotifyingHost expects. The id must exist in the tree, because the
// pointer is used directly.
void setPlain (VelloranAudioProcessor& processor, const char* id, float value)
{
    auto* parameter = processor.getParameterTree().getParameter (id);
    parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
}

juce::MemoryBlock makeSavedState()
{
    VelloranAudioProcessor source;
    // The program comes first, so the trim set after it is what ends up in the block.
    source.setCurrentProgram (2);
    setPlain (source, "outputGain", -3.0f);
    juce::MemoryBlock block;
    source.getStateInformation (block);
    return block;
}

// The audio is taken by value and processed in place, so the caller's input stays unchanged for
// the later comparison.
juce::AudioBuffer<float> renderInProcess (const EquivalenceCase& c, const juce::MemoryBlock& state, juce::AudioBuffer<float> audio)
{
    VelloranAudioProcessor processor;
    // State, then program, then single settings: each step may override the one before. In the
    // last case program 4 is chosen on top of a state saved with program 2.
    if (c.savedState)
        processor.setStateInformation (state.getData(), (int) state.getSize());
    if (c.program >= 0)
        processor.setCurrentProgram (c.program);
    for (const auto& s : c.settings)
        setPlain (processor, s.id, s.value);

    const auto set = c.numChannels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    // EXPECT rather than ASSERT, because a fatal gtest assertion only compiles in a function
    // returning void.
    EXPECT_TRUE (processor.setBusesLayout (layout));
    // Layout, rate and block size must be settled before prepareToPlay, and that before the first
    // processBlock.
    processor.setRateAndBufferSizeDetails (c.sampleRate, c.blockSize);
    processor.prepareToPlay (c.sampleRate, c.blockSize);

    juce::MidiBuffer midi;
    // Each block is a view into audio's own channels, not a copy, so the results land there
    // directly. The last one is shortened: 19211 samples in blocks of 512 make 37 full blocks and
    // one of 267.
    for (int start = 0; start < audio.getNumSamples(); start += c.blockSize)
    {
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), c.numChannels, start, std::min (c.blockSize, audio.getNumSamples() - start));
        processor.processBlock (block, midi);
    }
    return audio;
}
}

TEST_F (RendererTest, ProgramOutputEqualsTheProcessorInProcess)
{
    const auto state = makeSavedState();
    const auto statePath = path ("saved.state");
    ASSERT_TRUE (folder.getChildFile ("saved.state").replaceWithData (state.getData(), state.getSize()));

    const EquivalenceCase cases[] = {
        { 2, 48000.0, 512, -1, false, {} },
        { 1, 44100.0, 37, 1, false, { { "drive", 0.8f }, { "antiImd", 0.0f } } },
        { 2, 96000.0, 1024, -1, true, { { "oversample4x", 0.0f }, { "h5", 0.3f } } },
        { 2, 48000.0, 300, 4, true, { { "power", 0.0f } } },
    };

    // Indexed by program number, so a name must select the same program as setCurrentProgram does:
    // 1 goes out as el34, 4 as 2a3.
    const auto programNames = std::vector<std::string> { "300B", "el34", "kt88", "12ax7", "2a3" };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.numChannels) + " ch, block " + std::to_string (c.blockSize));
        // The extra 11 samples make the last block partial in these cases: 17651 samples at block
        // size 37 leave 2 over.
        const auto input = makeTestAudio (c.numChannels, (int) (0.4 * c.sampleRate) + 11, c.sampleRate);
        // Float, because integer rounding would give the program a slightly different input from
        // the one renderInProcess gets.
        writeAudioFile (path ("in.wav"), input, c.sampleRate, OutputBits::float32);

        std::vector<std::string> arguments { path ("in.wav"), path ("out.wav"), "--block", std::to_string (c.blockSize) };
        if (c.savedState)
            arguments.insert (arguments.end(), { "--state", statePath });
        if (c.program >= 0)
            arguments.insert (arguments.end(), { "--preset", programNames[(size_t) c.program] });
        // Values travel as decimal text and must parse back to the same float, or the exact
        // comparison below fails.
        for (const auto& s : c.settings)
            arguments.insert (arguments.end(), { "--set", std::string (s.id) + "=" + juce::String (s.value).toStdString() });

        const auto result = runBinary (arguments, folder);
        ASSERT_EQ (result.exitCode, 0) << result.err;

        const auto expected = renderInProcess (c, state, input);
        const auto rendered = readAudioFile (path ("out.wav"));
        ASSERT_EQ (rendered.audio.getNumChannels(), c.numChannels);
        ASSERT_EQ (rendered.audio.getNumSamples(), expected.getNumSamples());

        int differing = 0, processed = 0;
        for (int channel = 0; channel < c.numChannels; ++channel)
            for (int i = 0; i < expected.getNumSamples(); ++i)
            {
                // Compared without tolerance: a single differing bit in a sample's value counts.
                differing += rendered.audio.getSample (channel, i) != expected.getSample (channel, i) ? 1 : 0;
                processed += rendered.audio.getSample (channel, i) != input.getSample (channel, i) ? 1 : 0;
            }
        EXPECT_EQ (differing, 0);
        EXPECT_GT (processed, 0); // the tube was in the path, not a copy of the input
    }
}

} // namespace velloran::render
