/*
 * Drives the processor's audio callback directly, without a host, and checks what it does to the
 * buffer, the level meters and the ring of analysis frames. Most tests prepare a processor, pass
 * sine blocks through it in place and compare the result with a copy of the input, a bare engine
 * or a second processor. Samples are compared for exact equality, so both sides must get the same
 * samples and settings in the same order. Frames reach the ring only while an
 * AudioAnalysis::Reader exists, which is why many tests hold one they never call.
 */
#include "PluginTestUtils.h"

#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using testutil::makeSineBuffer;
using testutil::prepare;
using testutil::setPlain;

// Everything the ring holds, oldest first, as the editor's timer reads it.
std::vector<AnalysisFrame> drainRing (VelloranAudioProcessor& processor)
{
    std::vector<AnalysisFrame> frames;
    // Reading also takes the frames out, so a second call returns only what was written in
    // between. Asking for ringSize frames is enough to empty the ring, which holds at most one
    // fewer.
    processor.getAnalysis().readFrames (AudioAnalysis::ringSize, [&] (const AnalysisFrame& frame) { frames.push_back (frame); });
    return frames;
}

// The largest absolute sample of one channel, which the tests expect the meters to match exactly.
float peak (const juce::AudioBuffer<float>& b, int channel)
{
    return b.getMagnitude (channel, 0, b.getNumSamples());
}

TEST (AudioCallback, FixedAnswers)
{
    VelloranAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Velloran");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.02);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (processor.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (processor.getMainBusNumOutputChannels(), 2);

    // Preparing and releasing must leave the name and the tail as they were; 44100 Hz shows that
    // the tail in seconds does not follow the rate.
    prepare (processor, 2, 44100.0, 128);
    processor.releaseResources();
    EXPECT_EQ (processor.getName(), "Velloran");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.02);
}

// The processor should add nothing to the sound of the engine: a bare engine with the same
// parameters, rate and block size must give the same bits, and its harmonic taps must be what the
// ring's frames carry.
TEST (AudioCallback, OutputEqualsTheEngineFedWithTheSnapshot)
{
    for (int numChannels : { 1, 2 })
    {
        VelloranAudioProcessor processor;
        // Declared after the processor, so it is destroyed before the analysis it refers to.
        AudioAnalysis::Reader reader { processor.getAnalysis() };
        setPlain (processor, "drive", 0.8f);
        setPlain (processor, "h3", 0.7f);
        prepare (processor, numChannels, 44100.0, 512);

        dsp::VelloranEngine engine;
        // The snapshot is taken after drive and h3 are set above, so the engine works with those
        // values rather than the defaults.
        engine.setParameters (processor.snapshotParameters());
        engine.prepare (44100.0, 512, numChannels);
        engine.setParameters (processor.snapshotParameters());
        // One buffer per tap, the fundamental and then h2 to h5, each as long as the largest
        // block. There is one set of taps whatever the number of channels.
        std::vector<std::vector<float>> taps (5, std::vector<float> (512));
        dsp::HarmonicTapBuffers tapBuffers { taps[0].data(), taps[1].data(), taps[2].data(), taps[3].data(), taps[4].data() };

        juce::MidiBuffer midi;
        for (int block = 0; block < 3; ++block)
        {
            // The start offset grows by 512 per block, so the sine runs on without a jump and the
            // state carried between blocks is tested too.
            auto buffer = makeSineBuffer (numChannels, 512, 220.0, 0.8f, 44100.0, block * 512);
            // Copied before processBlock overwrites the buffer, so the engine gets the same input.
            auto expected = buffer;
            processor.processBlock (buffer, midi);
            engine.process (expected.getArrayOfWritePointers(), numChannels, 512, &tapBuffers);

            const auto frames = drainRing (processor);
            // Draining after each block keeps the frame index equal to the sample index. The size
            // is asserted because the loop below indexes by it.
            ASSERT_EQ (frames.size(), 512u);
            for (int i = 0; i < 512; ++i)
            {
                for (int ch = 0; ch < numChannels; ++ch)
                    ASSERT_EQ (buffer.getSample (ch, i), expected.getSample (ch, i)) << numChannels << " channels";

                // With one channel this is the left channel again, and 0.5 * (x + x) gives x, so
                // one formula covers mono and stereo.
                const auto right = buffer.getSample (numChannels - 1, i);
                EXPECT_EQ (frames[(size_t) i].mono, 0.5f * (buffer.getSample (0, i) + right));
                EXPECT_EQ (frames[(size_t) i].fundamental, taps[0][(size_t) i]);
                EXPECT_EQ (frames[(size_t) i].h2, taps[1][(size_t) i]);
                EXPECT_EQ (frames[(size_t) i].h3, taps[2][(size_t) i]);
                EXPECT_EQ (frames[(size_t) i].h4, taps[3][(size_t) i]);
                EXPECT_EQ (frames[(size_t) i].h5, taps[4][(size_t) i]);
            }
        }
    }
}

// The taps and the ring cost a little: they run only while something shows
// them, and the audio is the same either way.
TEST (AudioCallback, AnalysisRunsOnlyWhileSomethingReadsIt)
{
    VelloranAudioProcessor shown, hidden;
    prepare (shown, 2, 48000.0, 256);
    prepare (hidden, 2, 48000.0, 256);
    // Only the first processor gets a reader; the two are otherwise set up and fed alike.
    AudioAnalysis::Reader reader { shown.getAnalysis() };
    juce::MidiBuffer midi;

    for (int block = 0; block < 8; ++block)
    {
        auto a = makeSineBuffer (2, 256, 440.0, 0.5f, 48000.0, block * 256);
        auto b = a;
        shown.processBlock (a, midi);
        hidden.processBlock (b, midi);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 256; ++i)
                ASSERT_EQ (a.getSample (ch, i), b.getSample (ch, i));
    }
    // 2048 frames in all, which fit in the ring unread, so the count is exact.
    EXPECT_EQ (shown.getAnalysis().getNumReady(), 8 * 256);
    EXPECT_EQ (hidden.getAnalysis().getNumReady(), 0);
    EXPECT_GT (hidden.getAnalysis().getLevels().outputLeft, 0.0f) << "the meters run all the time";
}

TEST (AudioCallback, MetersMeasureInputAndOutputPerChannel)
{
    juce::MidiBuffer midi;
    {
        VelloranAudioProcessor stereo;
        prepare (stereo, 2, 48000.0, 256);
        auto buffer = makeSineBuffer (2, 256, 1000.0, 0.5f);
        // Takes the right channel's peak from about 0.5 to about 0.125, so meters that swapped or
        // merged the channels would be caught.
        buffer.applyGain (1, 0, 256, 0.25f);
        // The input peaks have to be taken now, since processBlock replaces the buffer with the
        // output.
        const auto inLeft = peak (buffer, 0), inRight = peak (buffer, 1);
        stereo.processBlock (buffer, midi);
        EXPECT_EQ (stereo.getAnalysis().getLevels().inputLeft, inLeft);
        EXPECT_EQ (stereo.getAnalysis().getLevels().inputRight, inRight);
        EXPECT_EQ (stereo.getAnalysis().getLevels().outputLeft, peak (buffer, 0));
        EXPECT_EQ (stereo.getAnalysis().getLevels().outputRight, peak (buffer, 1));
        EXPECT_NE (stereo.getAnalysis().getLevels().outputLeft, stereo.getAnalysis().getLevels().outputRight);
    }
    {
        VelloranAudioProcessor mono;
        AudioAnalysis::Reader reader { mono.getAnalysis() };
        prepare (mono, 1, 48000.0, 256);
        auto buffer = makeSineBuffer (1, 256, 1000.0, 0.5f);
        const auto in = peak (buffer, 0);
        mono.processBlock (buffer, midi);
        EXPECT_EQ (mono.getAnalysis().getLevels().inputLeft, in);
        // A mono signal shows on both meters, so the right one does not stay at zero.
        EXPECT_EQ (mono.getAnalysis().getLevels().inputRight, in);
        EXPECT_EQ (mono.getAnalysis().getLevels().outputLeft, peak (buffer, 0));
        EXPECT_EQ (mono.getAnalysis().getLevels().outputRight, mono.getAnalysis().getLevels().outputLeft);

        // Throws away the first block's frames, so the next drain holds the second block alone and
        // its indices match.
        drainRing (mono);
        auto again = makeSineBuffer (1, 256, 1000.0, 0.5f, 48000.0, 256);
        mono.processBlock (again, midi);
        const auto frames = drainRing (mono);
        ASSERT_EQ (frames.size(), 256u);
        // In mono the frame's mono value is the output sample itself, not half of it.
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ (frames[(size_t) i].mono, again.getSample (0, i));
    }
}

TEST (AudioCallback, PrepareRecordsTheRateAndEmptiesTheRing)
{
    VelloranAudioProcessor processor;
    AudioAnalysis::Reader reader { processor.getAnalysis() };
    // The analysis reports 48000 Hz before any prepare, so the test prepares at 44100 to make the
    // change visible.
    EXPECT_EQ (processor.getAnalysis().getSampleRate(), 48000.0);
    prepare (processor, 2, 44100.0, 512);
    EXPECT_EQ (processor.getAnalysis().getSampleRate(), 44100.0);

    juce::MidiBuffer midi;
    auto buffer = makeSineBuffer (2, 512, 440.0, 0.5f, 44100.0);
    processor.processBlock (buffer, midi);
    EXPECT_EQ (processor.getAnalysis().getNumReady(), 512);

    // Prepared again without releaseResources and with 512 frames unread: these must go, since
    // they belong to the old rate, and the meters must fall back to zero.
    processor.prepareToPlay (96000.0, 64);
    EXPECT_EQ (processor.getAnalysis().getSampleRate(), 96000.0);
    EXPECT_EQ (processor.getAnalysis().getNumReady(), 0);
    EXPECT_TRUE (drainRing (processor).empty());
    EXPECT_EQ (processor.getAnalysis().getLevels().outputLeft, 0.0f);
}

TEST (AudioCallback, RingDropsWhatDoesNotFitUntilTheReaderFreesSpace)
{
    VelloranAudioProcessor processor;
    AudioAnalysis::Reader reader { processor.getAnalysis() };
    prepare (processor, 2, 48000.0, 1000);
    juce::MidiBuffer midi;

    // Nothing reads during this loop, so 809 of the 9000 frames find no room. The audio callback
    // must carry on regardless and not wait for the reader.
    for (int block = 0; block < 9; ++block) // 9000 samples offered, 8191 fit
    {
        auto buffer = makeSineBuffer (2, 1000, 440.0, 0.5f, 48000.0, block * 1000);
        processor.processBlock (buffer, midi);
    }
    // The ring is full at one frame below ringSize, so this count and a free space of 0 belong
    // together.
    EXPECT_EQ (processor.getAnalysis().getNumReady(), AudioAnalysis::ringSize - 1);
    EXPECT_EQ (processor.getAnalysis().getFreeSpace(), 0);

    auto frames = drainRing (processor);
    ASSERT_EQ (frames.size(), 8191u);

    // Once read, the ring takes new frames again, wrapping around its end.
    auto buffer = makeSineBuffer (2, 1000, 440.0, 0.5f, 48000.0, 9000);
    processor.processBlock (buffer, midi);
    frames = drainRing (processor);
    ASSERT_EQ (frames.size(), 1000u);
    // Matching the new block sample by sample shows that no old frame is left over and that the
    // order survives the wrap.
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ (frames[(size_t) i].mono, 0.5f * (buffer.getSample (0, i) + buffer.getSample (1, i)));
}

TEST (AudioCallback, LongerBlocksThanAnnouncedGoThroughInPiecesWithTheirAnalysis)
{
    VelloranAudioProcessor processor, reference;
    // Both processors have a reader, so both run the analysis and differ only in how the blocks
    // are cut.
    AudioAnalysis::Reader reader { processor.getAnalysis() }, referenceReader { reference.getAnalysis() };
    prepare (processor, 2, 44100.0, 512);
    prepare (reference, 2, 44100.0, 512);
    juce::MidiBuffer midi;

    // 4096 is exactly eight blocks of 512; 4097 leaves a ninth piece of a single sample. Both
    // processors keep their state from the first length to the second, so they must have been fed
    // alike.
    for (const int length : { 4096, 4097 })
    {
        auto large = makeSineBuffer (2, length, 440.0, 0.5f, 44100.0);
        processor.processBlock (large, midi);
        EXPECT_EQ (processor.getAnalysis().getNumReady(), length);
        // Without this the second count would include the first 4096 frames, and the 8193 together
        // would not fit in the ring.
        drainRing (processor);

        // The same as the announced size, block by block.
        auto pieces = makeSineBuffer (2, length, 440.0, 0.5f, 44100.0);
        for (int start = 0; start < length; start += 512)
        {
            // Refers to the samples of pieces without copying them, so the output lands there. The
            // last part is cut to what remains.
            juce::AudioBuffer<float> part (pieces.getArrayOfWritePointers(), 2, start, std::min (512, length - start));
            reference.processBlock (part, midi);
        }
        drainRing (reference);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_EQ (large.getSample (ch, i), pieces.getSample (ch, i)) << length << " sample " << i;
    }
}

// A host may call before prepareToPlay. The samples must then come out unchanged, and the meters
// show the input's own peaks on both sides.
TEST (AudioCallback, UnpreparedProcessorPassesAudioThroughAndStillMeters)
{
    VelloranAudioProcessor processor;
    auto buffer = makeSineBuffer (2, 256, 440.0, 0.6f);
    const auto input = buffer;
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
    EXPECT_EQ (processor.getAnalysis().getLevels().inputLeft, peak (input, 0));
    EXPECT_EQ (processor.getAnalysis().getLevels().outputRight, peak (input, 1));
    // No reader is held here, so no frames are expected.
    EXPECT_EQ (processor.getAnalysis().getNumReady(), 0);
}

TEST (AudioCallback, EmptyAndClearedBuffersMeterZero)
{
    VelloranAudioProcessor processor;
    AudioAnalysis::Reader reader { processor.getAnalysis() };
    prepare (processor, 2, 48000.0, 64);
    juce::MidiBuffer midi;

    juce::AudioBuffer<float> cleared (2, 64);
    cleared.clear();
    // Sets the meters to full scale first, so the zeros below prove that the silent block was
    // measured and not that the meters were never written.
    processor.getAnalysis().setInputLevels (1.0f, 1.0f);
    processor.processBlock (cleared, midi);
    EXPECT_EQ (processor.getAnalysis().getLevels().inputLeft, 0.0f);
    EXPECT_EQ (processor.getAnalysis().getLevels().inputRight, 0.0f);

    // Channels but no samples: the output meter must read 0, and the ring keeps just the 64 frames
    // of the block before.
    juce::AudioBuffer<float> empty (2, 0);
    processor.processBlock (empty, midi);
    EXPECT_EQ (processor.getAnalysis().getLevels().outputLeft, 0.0f);
    EXPECT_EQ (processor.getAnalysis().getNumReady(), 64);
}

TEST (AudioCallback, BusLayouts)
{
    using Set = juce::AudioChannelSet;
    // Only mono to mono and stereo to stereo are accepted; a change in the number of channels, a
    // disabled input and wider layouts are refused.
    const struct
    {
        Set input, output;
        bool supported;
        const char* what;
    } cases[] = {
        { Set::stereo(), Set::stereo(), true, "stereo to stereo" },
        { Set::mono(), Set::mono(), true, "mono to mono" },
        { Set::mono(), Set::stereo(), false, "mono to stereo" },
        { Set::stereo(), Set::mono(), false, "stereo to mono" },
        { Set::disabled(), Set::stereo(), false, "disabled input to stereo" },
        { Set::disabled(), Set::disabled(), false, "nothing" },
        { Set::create5point1(), Set::create5point1(), false, "5.1" },
        { Set::quadraphonic(), Set::quadraphonic(), false, "quad" },
        { Set::createLCR(), Set::createLCR(), false, "three channels" },
    };

    VelloranAudioProcessor processor;
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.input);
        layout.outputBuses.add (c.output);
        // This only asks and does not apply the layout, so one processor serves all the cases and
        // their order does not matter.
        EXPECT_EQ (processor.checkBusesLayoutSupported (layout), c.supported) << c.what;
    }

    // Here the output bus is missing altogether, unlike the disabled sets above, which are buses
    // with no channels.
    juce::AudioProcessor::BusesLayout noOutput;
    noOutput.inputBuses.add (Set::stereo());
    EXPECT_FALSE (processor.checkBusesLayoutSupported (noOutput));
}

} // namespace
} // namespace velloran

namespace velloran
{
namespace
{

// The host's bypass fades to the input delayed by exactly the reported
// latency, with or without oversampling; POWER stays as the user set it and
// the saved block does not change.
TEST (AudioCallback, HostBypassGivesTheInputDelayedByTheLatency)
{
    for (const bool oversample : { true, false })
    {
        VelloranAudioProcessor processor;
        setPlain (processor, "oversample4x", oversample ? 1.0f : 0.0f);
        prepare (processor, 2, 48000.0, 256);
        const auto latency = processor.getLatencySamples();
        // Saved before any bypassed block, to be compared with the state after them.
        const auto savedBefore = testutil::saveState (processor);
        juce::MidiBuffer midi;

        const auto input = makeSineBuffer (2, 40 * 256, 440.0, 0.5f, 48000.0);
        // The whole signal is copied and then processed in place, block by block, so input stays
        // intact for the comparison.
        auto output = input;
        for (int start = 0; start < output.getNumSamples(); start += 256)
        {
            juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), 2, start, 256);
            processor.processBlockBypassed (block, midi);
        }

        // The first four blocks, 1024 samples or about 21 ms, are left out because the fade is
        // under way there. Starting that late also keeps i - latency from going negative: with a
        // latency of 5, output sample 1024 must equal input sample 1019.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 4 * 256; i < input.getNumSamples(); ++i)
                ASSERT_EQ (output.getSample (ch, i), input.getSample (ch, i - latency)) << "4x " << oversample << " sample " << i;

        // Five samples with oversampling and none without, so the second round expects the input
        // back with no delay at all.
        EXPECT_EQ (processor.getLatencySamples(), oversample ? 5 : 0);
        EXPECT_EQ (testutil::plain (processor, "power"), 1.0f);
        EXPECT_EQ (testutil::saveState (processor), savedBefore);
    }
}

} // namespace
} // namespace velloran
