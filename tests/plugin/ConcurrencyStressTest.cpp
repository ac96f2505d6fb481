// The processor on an audio thread as a host drives it, while the message
// thread does, at random, everything a user and a host do there. Built in the
// Release build and under ThreadSanitizer and AddressSanitizer; the number of
// message-thread operations comes from VELLORAN_STRESS_OPERATIONS.

#include "AllocationCounter.h"
#include "LockCounter.h"
#include "PluginTestUtils.h"
#include "SyscallTrap.h"

#include "parameters/ParameterValues.h"
#include "settings/UserPresetStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <thread>

// The sanitizers' runtimes make system calls of their own on any thread (lazy
// set-up, reports), so under them the system-call trap stays off; the
// allocation and lock counters still run, and the Release build traps.
#if defined(__SANITIZE_THREAD__) || defined(__SANITIZE_ADDRESS__)
#define VELLORAN_UNDER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer) || __has_feature(address_sanitizer)
#define VELLORAN_UNDER_SANITIZER 1
#endif
#endif
#ifndef VELLORAN_UNDER_SANITIZER
#define VELLORAN_UNDER_SANITIZER 0
#endif

namespace velloran
{
namespace
{

using testutil::saveState;

int operationsToRun()
{
    if (const char* text = std::getenv ("VELLORAN_STRESS_OPERATIONS"))
        if (const auto count = std::atoi (text); count > 0)
            return count;
    return 3000;
}

// What the audio thread saw; read once it has stopped.
struct AudioFindings
{
    std::atomic<long> blocks { 0 };
    std::atomic<long> nonFiniteBlocks { 0 };
    std::atomic<long> allocations { 0 };
    std::atomic<long> locks { 0 };
    std::atomic<int> trappedCalls { 0 };
    std::atomic<int> prepares { 0 };
};

// A host's audio thread: runs of blocks of random sizes from 1 to 4096 (past
// the announced size too), the host's bypass switched now and then, and
// between runs the processor prepared again at another rate, as a host
// does when its device changes. Each block is processed under the callback
// lock, as JUCE's plug-in wrappers do; inside it nothing may allocate, lock
// or make a system call.
class HostAudioThread
{
public:
    explicit HostAudioThread (VelloranAudioProcessor& p)
        : processor (p),
          thread ([this] { run(); })
    {
    }

    ~HostAudioThread() { stop(); }

    void stop()
    {
        stopping = true;
        if (thread.joinable())
            thread.join();
    }

    const AudioFindings& getFindings() const noexcept { return findings; }

private:
    static constexpr int largestBlock = 4096;
    static constexpr double sampleRates[] = { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };

    VelloranAudioProcessor& processor;
    AudioFindings findings;
    std::atomic<bool> stopping { false };
    std::mt19937 random { 20270102 };
    juce::AudioBuffer<float> buffer { 2, largestBlock };
    juce::MidiBuffer midi;
    double phase = 0.0;
    std::thread thread;

    void run()
    {
        while (! stopping)
        {
            prepareAtRandom();

            // Futex passes: the host's lock around a block waits while the
            // message thread holds it (a lock taken inside the block is
            // counted all the same).
            const auto playRun = [this] { playBlocks (1 + (int) (random() % 300)); };
            if (testing::isSyscallTrapSupported() && ! VELLORAN_UNDER_SANITIZER)
                findings.trappedCalls += testing::runWithSyscallsTrappedExceptFutex (playRun).trappedCalls;
            else
                playRun();
        }
    }

    void prepareAtRandom()
    {
        const auto rate = sampleRates[random() % std::size (sampleRates)];
        const auto announced = 1 + (int) (random() % largestBlock);
        processor.setRateAndBufferSizeDetails (rate, announced);
        processor.prepareToPlay (rate, announced);
        ++findings.prepares;
    }

    void playBlocks (int count)
    {
        auto bypassed = (random() % 4) == 0;

        for (int i = 0; i < count && ! stopping; ++i)
        {
            if (random() % 50 == 0)
                bypassed = ! bypassed;

            const auto numSamples = 1 + (int) (random() % largestBlock);
            fillWithProgramme (numSamples);

            const juce::ScopedLock hostLock (processor.getCallbackLock());
            testing::ScopedAllocationCounter allocations;
            testing::ScopedLockCounter locks;

            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), 2, numSamples);
            if (bypassed)
                processor.processBlockBypassed (block, midi);
            else
                processor.processBlock (block, midi);

            findings.allocations += (long) allocations.getCount();
            findings.locks += (long) locks.getCount();
            findings.nonFiniteBlocks += isFinite (block) ? 0 : 1;
            ++findings.blocks;
        }
    }

    // A tone whose level wanders from silence to full scale, with a little noise.
    void fillWithProgramme (int numSamples)
    {
        const auto level = (float) std::pow (10.0, -3.0 * (double) (random() % 1000) / 1000.0) * ((random() % 8) == 0 ? 0.0f : 1.0f);
        std::uniform_real_distribution<float> noise (-0.01f, 0.01f);
        for (int i = 0; i < numSamples; ++i)
        {
            phase += 0.0573;
            const auto tone = level * (float) std::sin (phase);
            buffer.setSample (0, i, tone + noise (random));
            buffer.setSample (1, i, -tone + noise (random));
        }
    }

    static bool isFinite (const juce::AudioBuffer<float>& block)
    {
        for (int channel = 0; channel < block.getNumChannels(); ++channel)
            for (int i = 0; i < block.getNumSamples(); ++i)
                if (! std::isfinite (block.getSample (channel, i)))
                    return false;
        return true;
    }
};

// The message thread's side: a user, the host and the editor, at random.
class MessageThreadOperations
{
public:
    MessageThreadOperations (VelloranAudioProcessor& p, const juce::File& presetFolder)
        : processor (p),
          presets (presetFolder)
    {
        states.push_back (saveState (processor));
    }

    void runOne()
    {
        using Operation = void (MessageThreadOperations::*)();
        static constexpr Operation operations[] = {
            &MessageThreadOperations::restoreValidState, &MessageThreadOperations::restoreDamagedState, &MessageThreadOperations::restoreForeignState,
            &MessageThreadOperations::changeProgram,     &MessageThreadOperations::switchSlot,          &MessageThreadOperations::copySlot,
            &MessageThreadOperations::undoOrRedo,        &MessageThreadOperations::savePreset,          &MessageThreadOperations::loadPreset,
            &MessageThreadOperations::toggleDelta,       &MessageThreadOperations::toggleOversampling,  &MessageThreadOperations::moveAsHost,
            &MessageThreadOperations::moveAsGesture,     &MessageThreadOperations::openOrCloseEditor,   &MessageThreadOperations::keepState,
        };
        (this->*operations[random() % std::size (operations)])();
    }

    void closeEditor() { editor.reset(); }

private:
    VelloranAudioProcessor& processor;
    UserPresetStore presets;
    std::mt19937 random { 4242 };
    std::vector<std::vector<uint8_t>> states;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    const std::vector<uint8_t>& anyState() { return states[random() % states.size()]; }

    void load (const std::vector<uint8_t>& bytes) { processor.setStateInformation (bytes.data(), (int) bytes.size()); }

    void keepState()
    {
        if (states.size() < 32)
            states.push_back (saveState (processor));
    }

    void restoreValidState() { load (anyState()); }

    void restoreDamagedState()
    {
        auto bytes = anyState();
        if (random() % 2 == 0)
            bytes.resize (random() % bytes.size());
        for (int flips = 1 + (int) (random() % 8); flips > 0 && ! bytes.empty(); --flips)
            bytes[random() % bytes.size()] ^= (uint8_t) (1 + random() % 255);
        load (bytes);
    }

    void restoreForeignState()
    {
        std::vector<uint8_t> bytes;
        switch (random() % 3)
        {
            case 0: bytes = testutil::wrapXmlText (testutil::xmlDeclaration + "<OtherPlugin drive=\"0.9\"/>"); break;
            case 1:
                bytes.resize (random() % 600);
                for (auto& byte : bytes)
                    byte = (uint8_t) random();
                break;
            default: break; // an empty block
        }
        load (bytes);
    }

    void changeProgram()
    {
        const auto index = (int) (random() % (unsigned) processor.getNumPrograms());
        if (random() % 2 == 0)
            processor.setCurrentProgram (index);
        else
            processor.chooseProgram (index);
    }

    void switchSlot() { processor.selectSlot (random() % 2 == 0 ? CompareSlots::Slot::a : CompareSlots::Slot::b); }

    void copySlot() { processor.copyActiveSlotToOther(); }

    void undoOrRedo()
    {
        if (random() % 2 == 0)
            processor.undo();
        else
            processor.redo();
    }

    void savePreset()
    {
        const auto name = "Stress " + juce::String ((int) (random() % 6));
        presets.save (name, processor.createPresetText(), UserPresetStore::Existing::replace);
    }

    void loadPreset()
    {
        if (const auto entries = presets.list(); ! entries.empty())
            processor.loadPresetFile (entries[random() % entries.size()].file);
    }

    void toggleDelta() { processor.setDeltaMonitorOn (! processor.isDeltaMonitorOn()); }

    void toggleOversampling()
    {
        auto& oversampling = parameterOf (Parameter::oversample4x);
        setAsGesture (oversampling, oversampling.getValue() < 0.5f ? 1.0f : 0.0f);
    }

    juce::RangedAudioParameter& parameterOf (Parameter parameter) { return testutil::parameter (processor, idOf (parameter)); }

    juce::RangedAudioParameter& anyParameter() { return parameterOf ((Parameter) (random() % numParameters)); }

    float anyNormalisedValue() { return std::uniform_real_distribution<float> (0.0f, 1.0f) (random); }

    // As JUCE's VST3 wrapper hands a host's change to the plug-in.
    void moveAsHost()
    {
        auto& parameter = anyParameter();
        const auto value = anyNormalisedValue();
        parameter.setValue (value);
        parameter.sendValueChangedMessageToListeners (value);
    }

    void moveAsGesture()
    {
        auto& parameter = anyParameter();
        parameter.beginChangeGesture();
        for (int step = 0; step < 3; ++step)
            parameter.setValueNotifyingHost (anyNormalisedValue());
        parameter.endChangeGesture();
    }

    void openOrCloseEditor()
    {
        if (editor != nullptr)
            editor.reset();
        else
            editor.reset (processor.createEditor());
    }
};

TEST (ConcurrencyStress, TheAudioThreadRunsSafelyWhileTheMessageThreadDoesEverything)
{
    const auto presetFolder = juce::File::createTempFile ("velloran-stress-presets");
    ASSERT_TRUE (presetFolder.createDirectory());

    VelloranAudioProcessor processor;
    testutil::prepare (processor, 2, 48000.0, 512);

    const auto operations = operationsToRun();
    {
        MessageThreadOperations user { processor, presetFolder };
        HostAudioThread audio { processor };

        for (int i = 0; i < operations; ++i)
        {
            user.runOne();
            if (i % 4 == 0)
                testutil::pumpMessagesFor (1); // timers, the latency hand-off, repaints
        }

        audio.stop();
        user.closeEditor();
        const auto& seen = audio.getFindings();
        std::printf ("%d operations; %ld blocks, %d prepares\n", operations, seen.blocks.load(), seen.prepares.load());

        EXPECT_GT (seen.blocks.load(), 0);
        EXPECT_EQ (seen.nonFiniteBlocks.load(), 0);
        EXPECT_EQ (seen.allocations.load(), 0);
        EXPECT_EQ (seen.locks.load(), 0);
        EXPECT_EQ (seen.trappedCalls.load(), 0);
    }

    // What is saved after all that restores exactly, here and in a new instance.
    const auto saved = saveState (processor);
    const auto before = readParameterValues (processor.getParameterTree());

    VelloranAudioProcessor fresh;
    testutil::loadState (fresh, saved);
    EXPECT_EQ (saveState (fresh), saved);
    EXPECT_EQ (readParameterValues (fresh.getParameterTree()), before);

    testutil::loadState (processor, saved);
    EXPECT_EQ (saveState (processor), saved);

    presetFolder.deleteRecursively();
}

} // namespace
} // namespace velloran
