// The "Δ" monitor: the output minus what the path gives with nothing added.

#include "PluginTestUtils.h"
#include "ToneAnalysis.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <vector>

namespace velloran
{
namespace
{

using testutil::makeSineBuffer;
using testutil::setPlain;

constexpr double sampleRate = 48000.0;
// Test signals are whole multiples of this length, because the loops below hand the processor full
// blocks only.
constexpr int blockSize = 256;
constexpr int fadeSamples = 720; // 15 ms at 48 kHz

// Runs `input` through the processor block by block; the delta switch is set
// to `deltaOn` from block `switchBlock` on.
juce::AudioBuffer<float> render (VelloranAudioProcessor& processor, const juce::AudioBuffer<float>& input, bool deltaOn, int switchBlock = 0)
{
    // Processing works in place, so it runs on a copy and the caller keeps the untouched input to
    // compare against.
    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0, block = 0; start < output.getNumSamples(); start += blockSize, ++block)
    {
        // The switch is set just before its block is processed. With the default of 0 that is
        // ahead of the first sample; a switchBlock past the last block leaves the processor as it
        // was.
        if (block == switchBlock)
            processor.setDeltaMonitorOn (deltaOn);
        // The piece refers to the memory of output and owns no samples, so what processBlock
        // writes lands there directly. It spans blockSize samples each time, so the input length
        // must be a multiple of that: 80 * 256 = 20480 samples make exactly 80 pieces.
        juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), output.getNumChannels(), start, blockSize);
        processor.processBlock (piece, midi);
    }
    return output;
}

using Settings = std::vector<std::pair<const char*, float>>;

// A processor prepared as a stereo 48 kHz plug-in with the given parameters,
// in delta from its first sample when asked (the switch set before prepare).
struct Instance
{
    explicit Instance (const Settings& values = {}, bool deltaFromTheStart = false)
    {
        // Values are applied in list order, so an id that appears twice ends up with its last
        // value. Parameters and switch are both in place before prepare, so the processor starts
        // with them instead of moving to them while audio runs.
        for (const auto& [id, value] : values)
            setPlain (processor, id, value);
        processor.setDeltaMonitorOn (deltaFromTheStart);
        testutil::prepare (processor, 2, sampleRate, blockSize);
    }
    VelloranAudioProcessor processor;
};

// Measures one channel from start to the end of the buffer, so a caller can leave out the samples
// in which the processor is still settling.
double rmsDecibels (const juce::AudioBuffer<float>& buffer, int channel, int start)
{
    return analysis::toDecibels (buffer.getRMSLevel (channel, start, buffer.getNumSamples() - start));
}

TEST (DeltaMonitor, IsAMonitoringSwitchThatIsNeverSavedNorAParameter)
{
    VelloranAudioProcessor processor;
    EXPECT_FALSE (processor.isDeltaMonitorOn());
    const auto freshState = testutil::saveState (processor);

    processor.setDeltaMonitorOn (true);
    EXPECT_TRUE (processor.isDeltaMonitorOn());
    // The state saved with the switch on must equal the one saved before it was touched, so the
    // switch leaves no trace in a session.
    EXPECT_EQ (testutil::saveState (processor), freshState);
    EXPECT_EQ (processor.getParameters().size(), numParameters);

    // Loads a state that was saved while the switch was on into a second processor, which must
    // still come up with it off.
    VelloranAudioProcessor restored;
    testutil::loadState (restored, testutil::saveState (processor));
    EXPECT_FALSE (restored.isDeltaMonitorOn());

    processor.setDeltaMonitorOn (false);
    EXPECT_FALSE (processor.isDeltaMonitorOn());
}

// Settings under which Velloran adds nothing: the harmonics cleared and Tube
// EQ off ("Clear" in the window), so the output is only the path itself.
const Settings nothingAdded { { "h2", 0.0f }, { "h3", 0.0f }, { "h4", 0.0f }, { "h5", 0.0f }, { "tubeEq", 0.0f } };

// Takes the first list by value, so a shared constant such as nothingAdded stays unchanged. The
// extra entries go to the end, where they win over earlier ones with the same id.
Settings with (Settings settings, const Settings& more)
{
    settings.insert (settings.end(), more.begin(), more.end());
    return settings;
}

double rmsDecibels (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (auto s : samples)
        sum += (double) s * s;
    // The divisor is at least 1, so an empty list gives a mean of 0 instead of dividing 0 by 0.
    return analysis::toDecibels (std::sqrt (sum / (double) std::max<size_t> (1, samples.size())));
}

// With nothing added the delta is silence, whatever the frequency, the
// oversampling, MIX or OUTPUT. Printed beside it: what the output minus the
// delayed input (the delta of 1.0.0) leaves, measured in the same run.
TEST (DeltaMonitor, WithNothingAddedIsSilenceAtEveryFrequency)
{
    // An RMS of -15 dBFS is 10^(-15/20) = 0.17783, and a sine's peak is sqrt(2) times its RMS,
    // which gives 0.25149.
    constexpr float minus15DbRms = 0.25148669f; // peak of a sine at -15 dBFS RMS
    struct Case
    {
        const char* what;
        double frequency;
        Settings settings;
    };
    // The last two cases leave the harmonics at their defaults and silence them through MIX or
    // POWER instead. The case with OUTPUT at -6 dB shows that the part taken away has to follow
    // the gain: subtracting the unscaled input would leave about half of it behind.
    const Case cases[] = {
        { "Clear, Tube EQ off, 4x", 1000.0, nothingAdded },
        { "Clear, Tube EQ off, 4x", 5000.0, nothingAdded },
        { "Clear, Tube EQ off, 4x", 12000.0, nothingAdded },
        { "Clear, Tube EQ off, 4x", 15000.0, nothingAdded },
        { "Clear, Tube EQ off, 4x off", 1000.0, with (nothingAdded, { { "oversample4x", 0.0f } }) },
        { "Clear, Tube EQ off, 4x off", 15000.0, with (nothingAdded, { { "oversample4x", 0.0f } }) },
        { "Clear, Tube EQ off, 4x, MIX 50 %, OUTPUT -6 dB", 12000.0, with (nothingAdded, { { "mix", 0.5f }, { "outputGain", -6.0f } }) },
        { "defaults, MIX 0", 15000.0, { { "mix", 0.0f } } },
        { "defaults, POWER off", 15000.0, { { "power", 0.0f } } },
    };

    for (const auto& c : cases)
    {
        // Each case gets two new processors with the same settings, so no filter or smoothing
        // state carries over from the case before.
        Instance normal { c.settings }, delta { c.settings, true };
        const auto latency = normal.processor.getLatencySamples();
        const auto input = makeSineBuffer (2, 80 * blockSize, c.frequency, minus15DbRms);
        const auto heard = render (normal.processor, input, false);
        const auto added = render (delta.processor, input, true);

        // After the engine's smoothing and the filters' start, for the old figure.
        const auto start = 20 * blockSize;
        std::vector<float> outputMinusDelayedInput;
        // Output sample i belongs to input sample i - latency. The loop starts at 20 * 256 = 5120,
        // so the index stays valid as long as the latency is no larger than that.
        for (int i = start; i < input.getNumSamples(); ++i)
            outputMinusDelayedInput.push_back (heard.getSample (0, i) - input.getSample (0, i - latency));
        std::cout << "[ delta    ] " << c.what << ", " << c.frequency << " Hz at -15 dBFS RMS: output minus delayed input "
                  << juce::String (rmsDecibels (outputMinusDelayedInput), 1).toStdString() << " dBFS RMS, delta "
                  << (added.getMagnitude (0, added.getNumSamples()) == 0.0f ? std::string ("exact zeros")
                                                                            : juce::String (rmsDecibels (added, 0, start), 1).toStdString() + " dBFS RMS")
                  << "\n";

        // Checks for exact zeros from sample 0 on both channels, with no tolerance and no settling
        // time. That is possible because the delta instance had its switch set before prepare and
        // so has no fade at the start.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < added.getNumSamples(); ++i)
                ASSERT_EQ (added.getSample (ch, i), 0.0f) << c.what << ", " << c.frequency << " Hz, channel " << ch << " sample " << i;
    }
}

// The delta is the output minus the same settings' output with nothing added,
// sample for sample: the harmonics stay at their level in the normal output.
TEST (DeltaMonitor, EqualsTheOutputMinusThePathWithNothingAddedAndKeepsTheSecondHarmonic)
{
    for (const auto oversampling : { 1.0f, 0.0f })
    {
        const Settings settings { { "oversample4x", oversampling } };
        // Three processors get the same input: normal output, delta, and the same settings with
        // the harmonics and Tube EQ zeroed. The zeroing entries come last in the list, so they
        // override whatever the settings hold.
        Instance normal { settings }, delta { settings, true }, plain { with (settings, nothingAdded) };

        const auto input = makeSineBuffer (2, 80 * blockSize, 1000.0, 0.5f);
        const auto heard = render (normal.processor, input, false);
        const auto added = render (delta.processor, input, true);
        const auto path = render (plain.processor, input, false);

        // Exact float equality means the delta has to subtract the very samples the plain instance
        // puts out; a path that is merely close would fail here.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_EQ (added.getSample (ch, i), heard.getSample (ch, i) - path.getSample (ch, i))
                    << "4x " << oversampling << ", channel " << ch << " sample " << i;

        // 100 whole cycles of 1 kHz, well after the engine's smoothing.
        const auto start = 40 * blockSize;
        // 4800 samples at 48 kHz are 100 ms, which holds 200 whole cycles of the 2 kHz harmonic as
        // well, so neither tone is cut mid-cycle. The window runs from sample 10240 to 15040,
        // inside the 20480 rendered.
        const auto level = [&] (const juce::AudioBuffer<float>& b, double frequency)
        { return analysis::toDecibels (analysis::measureTone (b.getReadPointer (0, start), 4800, frequency, sampleRate).amplitude); };

        std::cout << "[ delta    ] defaults, 4x " << oversampling << ", 1 kHz at -6 dBFS: 2nd harmonic "
                  << juce::String (level (added, 2000.0), 2).toStdString() << " dBFS in the delta, " << juce::String (level (heard, 2000.0), 2).toStdString()
                  << " dBFS in the output; fundamental " << juce::String (level (added, 1000.0), 1).toStdString() << " dBFS in the delta\n";
        EXPECT_NEAR (level (added, 2000.0), level (heard, 2000.0), 0.01);
        EXPECT_GT (level (added, 2000.0), -60.0) << "the defaults add a clear 2nd harmonic";
        // 20 dB is a factor of ten in amplitude, so less than a tenth of the output's fundamental
        // may remain in the delta.
        EXPECT_LT (level (added, 1000.0), level (heard, 1000.0) - 20.0) << "the fundamental is mostly taken away";
    }
}

// Switched on while audio runs, and while 4x is switched off and on again
// under it, the delta of nothing added is silence once the fade is done.
TEST (DeltaMonitor, StaysSilentThroughOversamplingSwitches)
{
    Instance instance { nothingAdded };
    const auto input = makeSineBuffer (2, 60 * blockSize, 15000.0, 0.5f);
    auto output = input;
    juce::MidiBuffer midi;
    const auto onAt = 10;
    for (int block = 0; block < 60; ++block)
    {
        if (block == onAt)
            instance.processor.setDeltaMonitorOn (true);
        // Oversampling goes off at block 20 and back on at block 40. The fade begun at block 10
        // ends at sample 2560 + 720 = 3280, ahead of block 20 at sample 5120, so both changes
        // happen with the delta fully in.
        if (block == 20 || block == 40)
            setPlain (instance.processor, "oversample4x", block == 20 ? 0.0f : 1.0f);
        juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, block * blockSize, blockSize);
        instance.processor.processBlock (piece, midi);
    }

    // The check covers everything from sample 3280 to the end, including both oversampling
    // changes, and allows no click or settling at either.
    for (int ch = 0; ch < 2; ++ch)
        for (int i = onAt * blockSize + fadeSamples; i < output.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (ch, i), 0.0f) << "channel " << ch << " sample " << i;
}

// The spectrum and the meters show what is heard: in delta, the fundamental's
// line keeps only what the tube takes from it; the harmonics' lines stay.
TEST (DeltaMonitor, TheAnalysisFundamentalLosesWhatTheDeltaTakesAway)
{
    for (const auto& settings : { Settings {}, nothingAdded })
    {
        Instance normal { settings }, delta { settings, true };
        AudioAnalysis::Reader shownNormal { normal.processor.getAnalysis() }, shownDelta { delta.processor.getAnalysis() };

        // 16 blocks are 4096 samples. The run is read back in one go afterwards with one frame
        // expected per sample, so it must fit in the analysis ring.
        const auto input = makeSineBuffer (2, 16 * blockSize, 1000.0, 0.5f);
        render (normal.processor, input, false);
        const auto added = render (delta.processor, input, true);

        const auto frames = [] (VelloranAudioProcessor& p)
        {
            std::vector<AnalysisFrame> all;
            p.getAnalysis().readFrames (AudioAnalysis::ringSize, [&] (const AnalysisFrame& f) { all.push_back (f); });
            return all;
        };
        const auto normalFrames = frames (normal.processor), deltaFrames = frames (delta.processor);
        ASSERT_EQ (deltaFrames.size(), (size_t) added.getNumSamples());
        ASSERT_EQ (normalFrames.size(), deltaFrames.size());

        // The member pointer picks which line of the frames to measure. Only the second half
        // counts, from frame 2048 of 4096, which keeps the start of the run out of the level.
        const auto line = [] (const std::vector<AnalysisFrame>& f, float AnalysisFrame::*member)
        {
            std::vector<float> values;
            for (size_t i = f.size() / 2; i < f.size(); ++i)
                values.push_back (f[i].*member);
            return rmsDecibels (values);
        };

        std::cout << "[ delta    ] " << (settings.empty() ? "defaults" : "Clear, Tube EQ off") << ": fundamental line "
                  << juce::String (line (normalFrames, &AnalysisFrame::fundamental), 1).toStdString() << " dBFS RMS, in delta "
                  << juce::String (line (deltaFrames, &AnalysisFrame::fundamental), 1).toStdString() << " dBFS RMS\n";
        // With the defaults the tube changes the fundamental a little, so a remainder at least 20
        // dB down is accepted. With nothing added the line must fall below -140 dBFS, an amplitude
        // of 1e-7.
        if (settings.empty())
            EXPECT_LT (line (deltaFrames, &AnalysisFrame::fundamental), line (normalFrames, &AnalysisFrame::fundamental) - 20.0);
        else
            EXPECT_LT (line (deltaFrames, &AnalysisFrame::fundamental), -140.0);

        // The meter is compared with the peak of the last block alone, samples 3840 to 4095, not
        // with the peak of the whole run.
        const auto lastBlock = added.getNumSamples() - blockSize;
        EXPECT_EQ (delta.processor.getAnalysis().getLevels().outputLeft, added.getMagnitude (0, lastBlock, blockSize)) << "the meters too";
        for (size_t i = 0; i < deltaFrames.size(); ++i)
        {
            // Frame i must describe output sample i, so this also checks that the frames come back
            // oldest first and without gaps. The harmonic lines are compared with the normal
            // instance, because the delta must not alter them.
            ASSERT_EQ (deltaFrames[i].mono, 0.5f * (added.getSample (0, (int) i) + added.getSample (1, (int) i))) << "what is heard, sample " << i;
            ASSERT_EQ (deltaFrames[i].h2, normalFrames[i].h2) << "sample " << i;
            ASSERT_EQ (deltaFrames[i].h5, normalFrames[i].h5) << "sample " << i;
        }
    }
}

TEST (DeltaMonitor, SwitchingCrossfadesOverFifteenMillisecondsBothWays)
{
    // With 4x off the expected output below uses input sample i itself, with no latency shift and
    // no gain, so the path has to pass the input through undelayed.
    const Settings withoutOversampling { { "oversample4x", 0.0f } };
    Instance normal { withoutOversampling }, switched { withoutOversampling };
    const auto input = makeSineBuffer (2, 40 * blockSize, 1000.0, 0.5f);
    const auto heard = render (normal.processor, input, false);

    auto output = input;
    juce::MidiBuffer midi;
    const auto onAt = 4 * blockSize, offAt = 20 * blockSize;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        // The comparison doubles as the new value: true at onAt, sample 1024, and false at offAt,
        // sample 5120. The fade in is over by sample 1744, well before the fade out starts.
        if (start == onAt || start == offAt)
            switched.processor.setDeltaMonitorOn (start == onAt);
        juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, start, blockSize);
        switched.processor.processBlock (piece, midi);
    }

    // How much of the input is taken away at each sample.
    auto expectedShare = [&] (int i) -> float
    {
        if (i < onAt)
            return 0.0f;
        // The + 1 makes the first sample after the switch already move by 1/720. Sample 1383 is
        // halfway, at 360/720, and sample 1743 reaches the full share; min holds it at 1 from
        // there.
        if (i < offAt)
            return std::min (1.0f, (float) (i - onAt + 1) / fadeSamples);
        // Mirrors the fade in: sample 5120 is at 719/720, sample 5839 reaches 0, and max holds it
        // there.
        return std::max (0.0f, 1.0f - (float) (i - offAt + 1) / fadeSamples);
    };

    // The small tolerance leaves room for rounding in the fade's gain, which the exact comparisons
    // in the other tests do not need.
    for (int i = 0; i < input.getNumSamples(); ++i)
        ASSERT_NEAR (output.getSample (0, i), heard.getSample (0, i) - expectedShare (i) * input.getSample (0, i), 1.0e-5f) << "sample " << i;
}

TEST (DeltaMonitor, HostBypassStillGivesTheInput)
{
    Instance instance {};
    instance.processor.setDeltaMonitorOn (true);
    const auto latency = instance.processor.getLatencySamples();
    const auto input = makeSineBuffer (2, 20 * blockSize, 440.0, 0.5f);

    auto output = input;
    juce::MidiBuffer midi;
    for (int start = 0; start < output.getNumSamples(); start += blockSize)
    {
        juce::AudioBuffer<float> piece (output.getArrayOfWritePointers(), 2, start, blockSize);
        instance.processor.processBlockBypassed (piece, midi);
    }

    // Even with the delta on, bypass must return the input bit for bit, delayed by the reported
    // latency. The first 1024 samples are skipped, which is longer than the 720-sample fade and
    // keeps i - latency from going negative for latencies up to 1024.
    for (int i = 4 * blockSize; i < input.getNumSamples(); ++i)
        ASSERT_EQ (output.getSample (1, i), input.getSample (1, i - latency)) << "sample " << i;
}

} // namespace
} // namespace velloran
