/*
 * Checks what choosing a factory program does to the processor: the parameter values it writes,
 * the ones it leaves alone, the notifications a host receives and the state that is saved
 * afterwards. The tests share no state; each builds its own processor, selects programs through
 * setCurrentProgram or applyProgram, and reads the result back through the testutil helpers or a
 * listener. The last test goes further and runs a tone through the audio path, comparing the
 * distortion in the output with the figure the engine computes from the same parameters.
 */
#include "PluginTestUtils.h"
#include "ToneAnalysis.h"

#include <cmath>
#include <gtest/gtest.h>

namespace velloran
{
namespace
{

using testutil::plain;
using testutil::setPlain;
using testutil::snapped;

// Records what a host hears from the processor, in order.
struct HostEventRecorder : juce::AudioProcessorListener
{
    // Begin, set and end callbacks share this one list, so their relative order is kept; a
    // complete change of parameter 3 reads "begin 3", "set 3", "end 3".
    std::vector<std::string> events;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { events.push_back ("set " + std::to_string (index)); }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { events.push_back ("begin " + std::to_string (index)); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { events.push_back ("end " + std::to_string (index)); }
    // The base class requires this override; leaving it empty keeps general processor changes out
    // of the list, so the tests compare parameter traffic alone.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

TEST (Programs, ListIsTheFactoryVoicings)
{
    VelloranAudioProcessor processor;
    const char* names[] = { "300B - Single-Ended Triode", "EL34 - Single-Ended Pentode",    "KT88 - Push-Pull Tetrode",       "12AX7 - Dual-Triode Preamp",
                            "2A3 - Direct-Heated Triode", "6L6GC - Push-Pull Beam Tetrode", "6SN7GT - Dual-Triode Line Stage" };

    ASSERT_EQ (processor.getNumPrograms(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (processor.getProgramName (i), names[i]);

    // Valid indices are 0 to 6, so -1 and 7 are the nearest misses on either side; each must give
    // an empty name.
    for (int outside : { -1, 7, 100 })
        EXPECT_EQ (processor.getProgramName (outside), juce::String()) << outside;

    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), names[0]);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
}

TEST (Programs, EveryProgramWritesItsVoicing)
{
    const auto& presets = dsp::VelloranEngine::getFactoryPresets();

    for (int index = 0; index < (int) presets.size(); ++index)
    {
        SCOPED_TRACE (index);
        // A new processor for each index, so that values left by the previous program cannot hide
        // a parameter this one fails to write.
        VelloranAudioProcessor processor;
        setPlain (processor, "outputGain", 5.0f); // every program resets the trim
        processor.setCurrentProgram (index);

        const auto& p = presets[(size_t) index].parameters;
        EXPECT_EQ (processor.getCurrentProgram(), index);
        // A parameter holds its value snapped to its interval, so the preset's figure goes through
        // the same conversion first and exact equality can be asked for. Switches read back as 1
        // or 0.
        EXPECT_EQ (plain (processor, "drive"), snapped (processor, "drive", p.drive));
        EXPECT_EQ (plain (processor, "h2"), snapped (processor, "h2", p.h2));
        EXPECT_EQ (plain (processor, "h3"), snapped (processor, "h3", p.h3));
        EXPECT_EQ (plain (processor, "h4"), snapped (processor, "h4", p.h4));
        EXPECT_EQ (plain (processor, "h5"), snapped (processor, "h5", p.h5));
        EXPECT_EQ (plain (processor, "mix"), snapped (processor, "mix", p.mix));
        EXPECT_EQ (plain (processor, "outputGain"), p.outputGainDb);
        EXPECT_EQ (plain (processor, "warmth"), snapped (processor, "warmth", p.warmth));
        EXPECT_EQ (plain (processor, "tubeEq"), p.tubeEq ? 1.0f : 0.0f);
        EXPECT_EQ (plain (processor, "autoGain"), p.autoGain ? 1.0f : 0.0f);
        EXPECT_EQ (plain (processor, "oversample4x"), p.oversample4x ? 1.0f : 0.0f);
    }
}

TEST (Programs, The2A3ProgramSwitchesTubeEqOffAndIsolatesTheSecond)
{
    VelloranAudioProcessor processor;
    processor.setCurrentProgram (4);
    EXPECT_EQ (plain (processor, "tubeEq"), 0.0f);
    EXPECT_EQ (plain (processor, "h2"), 1.0f);
    EXPECT_EQ (plain (processor, "h3"), 0.0f);
    EXPECT_EQ (plain (processor, "h4"), 0.0f);
    EXPECT_EQ (plain (processor, "h5"), 0.0f);
    EXPECT_EQ (processor.getCurrentProgram(), 4);
}

TEST (Programs, PowerAndAntiImdStayAsTheUserSetThem)
{
    VelloranAudioProcessor processor;
    setPlain (processor, "power", 0.0f);
    setPlain (processor, "antiImd", 0.0f);

    for (int index = 0; index < processor.getNumPrograms(); ++index)
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (plain (processor, "power"), 0.0f) << index;
        EXPECT_EQ (plain (processor, "antiImd"), 0.0f) << index;
    }
}

TEST (Programs, OutOfRangeIndexChangesNothing)
{
    VelloranAudioProcessor processor;
    processor.setCurrentProgram (2);
    // This edit moves the state away from what program 2 wrote, so that an outside index that was
    // clamped or that reapplied the current program would overwrite the drive and show in the
    // saved bytes.
    setPlain (processor, "drive", 0.9f);
    const auto before = testutil::saveState (processor);

    HostEventRecorder host;
    // Attached only after the set-up, whose own changes would otherwise be recorded, and removed
    // before the recorder goes out of scope.
    processor.addListener (&host);
    for (int outside : { 9, 7, -1 })
    {
        processor.setCurrentProgram (outside);
        processor.applyProgram (outside);
    }
    processor.removeListener (&host);

    EXPECT_TRUE (host.events.empty());
    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_EQ (testutil::saveState (processor), before);
}

TEST (Programs, HostHearsElevenSeparateGesturesInOrder)
{
    VelloranAudioProcessor processor;
    HostEventRecorder host;
    processor.addListener (&host);
    processor.setCurrentProgram (1);
    processor.removeListener (&host);

    std::vector<std::string> expected;
    // Eleven parameters with three events each give 33 entries: "begin 0", "set 0", "end 0",
    // "begin 1" and so on. Overlapping gestures or a second set within one would break the match.
    for (int index = 0; index <= 10; ++index) // drive .. oversample4x; never power (11) or antiImd (12)
        for (const char* what : { "begin ", "set ", "end " })
            expected.push_back (what + std::to_string (index));

    EXPECT_EQ (host.events, expected);
}

TEST (Programs, ListenersSeeTheNewProgramIndexWhileParametersChange)
{
    VelloranAudioProcessor processor;
    struct IndexWatcher : juce::AudioProcessorParameter::Listener
    {
        VelloranAudioProcessor& processor;
        std::vector<int> seen;
        explicit IndexWatcher (VelloranAudioProcessor& p)
            : processor (p)
        {
        }
        // Reads the index inside the callback, so it records what a listener finds at that moment
        // and not after the program change has finished.
        void parameterValueChanged (int, float) override { seen.push_back (processor.getCurrentProgram()); }
        void parameterGestureChanged (int, bool) override {}
    } watcher (processor);

    auto& drive = testutil::parameter (processor, "drive");
    drive.addListener (&watcher);
    processor.setCurrentProgram (5);
    drive.removeListener (&watcher);

    // One element holding 5: the index must already be new when drive changes, and drive must be
    // reported exactly once.
    EXPECT_EQ (watcher.seen, std::vector<int> { 5 });
}

} // namespace
} // namespace velloran

namespace velloran
{
namespace
{

// The editor's THD badge reads the static law (the engine's readout). A steady
// 440 Hz tone at -6 dBFS through each voicing measures the same with Anti-IMD off,
// and lower with it on: the badge reads 10 to 25 % above the measurement.
TEST (Programs, BadgeThdIsTheStaticLawThatAntiImdBringsDown)
{
    constexpr double rate = 48000.0, frequency = 440.0;
    constexpr int blockSize = 512, settle = 48000, window = 12000; // 110 whole cycles
    for (int program = 0; program < 7; ++program)
        for (const bool antiImd : { false, true })
        {
            VelloranAudioProcessor processor;
            testutil::prepare (processor, 2, rate, blockSize);
            processor.applyProgram (program);
            setPlain (processor, "antiImd", antiImd ? 1.0f : 0.0f);
            const float shown = dsp::VelloranEngine::computeHarmonicReadout (processor.snapshotParameters()).thdPercent;

            std::vector<float> out;
            juce::MidiBuffer midi;
            // The loop runs in whole blocks, so 118 blocks give 60416 samples, slightly more than
            // the 60000 needed.
            for (int start = 0; start < settle + window; start += blockSize)
            {
                // Passing the start position keeps the sine's phase continuous from block to
                // block; a restart every 512 samples would add components of its own to the
                // measurement.
                auto block = testutil::makeSineBuffer (2, blockSize, frequency, 0.5f, rate, start);
                processor.processBlock (block, midi);
                out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
            }
            // Order 1 is the fundamental. The window holds whole cycles of 440 Hz and therefore of
            // its multiples too.
            const auto level = [&] (int order) { return analysis::measureTone (out, (size_t) settle, (size_t) window, frequency * order, rate).amplitude; };
            double sum = 0.0;
            for (int order = 2; order <= 5; ++order)
                sum += level (order) * level (order);
            // Root sum of squares of harmonics 2 to 5 over the fundamental: amplitudes 0.03 and
            // 0.04 beside a fundamental of 1 give 5 %.
            const double measured = 100.0 * std::sqrt (sum) / level (1);

            SCOPED_TRACE (processor.getProgramName (program).toStdString() + (antiImd ? ", Anti-IMD on" : ", Anti-IMD off"));
            if (antiImd)
            {
                // With 5.0 shown and 4.2 measured the ratio is about 1.19, which passes here; with
                // Anti-IMD off it would have to lie within 0.02 of 1.
                EXPECT_GT (shown / measured, 1.10);
                EXPECT_LT (shown / measured, 1.25);
            }
            else
                EXPECT_NEAR (shown / measured, 1.0, 0.02);
        }
}

} // namespace
} // namespace velloran
