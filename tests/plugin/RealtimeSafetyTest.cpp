/*
 * Runs the processor's audio callbacks under detectors for heap allocation, lock taking and system
 * calls, and fails when one of them fires. A callable goes through runAsAudioThread, which gathers
 * the three results into AudioThreadFindings, and expectRealtimeSafe turns those into expectations
 * labelled with the phase. The first tests set the detectors off on purpose, so that a zero later
 * on means something. The main test then walks the same processors through a fixed sequence of
 * phases, and the last one checks that processing goes on while another thread holds the callback
 * lock.
 */
#include "AllocationCounter.h"
#include "LockCounter.h"
#include "PluginTestUtils.h"
#include "SyscallTrap.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>
#include <mutex>
#include <sys/syscall.h>
#include <unistd.h>

namespace velloran
{
namespace
{

using testutil::prepare;
using testutil::setPlain;

struct AudioThreadFindings
{
    std::size_t allocations = 0;
    std::size_t locks = 0;
    testing::SyscallTrapResult syscalls;
};

// Runs fn on a thread where the kernel refuses every system call, counting
// allocations, locks and attempted system calls.
AudioThreadFindings runAsAudioThread (const std::function<void()>& fn)
{
    AudioThreadFindings findings;
    // The lambda fills the two counts in findings and the return value fills only the syscalls
    // member, so neither overwrites the other.
    findings.syscalls = testing::runWithSyscallsTrapped (
        [&]
        {
            testing::ScopedAllocationCounter allocations;
            testing::ScopedLockCounter locks;
            fn();
            // Copied out after fn has returned but while the counters still exist, as both end
            // with this lambda.
            findings.allocations = allocations.getCount();
            findings.locks = locks.getCount();
        });
    return findings;
}

void expectRealtimeSafe (const AudioThreadFindings& f, const std::string& what)
{
    // A count of zero trapped calls would prove nothing if the filter had not been installed.
    EXPECT_TRUE (f.syscalls.filterInstalled) << what;
    EXPECT_EQ (f.allocations, 0u) << what;
    EXPECT_EQ (f.locks, 0u) << what;
    EXPECT_EQ (f.syscalls.trappedCalls, 0) << what << ": first system call number " << f.syscalls.firstTrappedCall;
}

TEST (RealtimeSafety, TheDetectorsSeeWhatTheyLookFor)
{
    if (! testing::isSyscallTrapSupported())
        GTEST_SKIP() << "system calls cannot be trapped on this platform";

    std::mutex mutex;
    const auto f = runAsAudioThread (
        [&]
        {
            // The pointer itself is volatile, which keeps the optimiser from dropping the new and
            // delete as a pair, as C++ otherwise allows.
            int* volatile allocated = new int (3);
            delete allocated;
            {
                const std::lock_guard<std::mutex> lock (mutex);
            }
            syscall (SYS_getppid);
        });
    EXPECT_TRUE (f.syscalls.filterInstalled);
    EXPECT_GE (f.allocations, 1u);
    EXPECT_GE (f.locks, 1u);
    EXPECT_GE (f.syscalls.trappedCalls, 1);
}

TEST (RealtimeSafety, TheTrapThatLetsFutexPassStillCatchesEveryOtherCall)
{
    if (! testing::isSyscallTrapSupported())
        GTEST_SKIP() << "system calls cannot be trapped on this platform";

    const auto f = testing::runWithSyscallsTrappedExceptFutex ([] { syscall (SYS_getppid); });
    EXPECT_TRUE (f.filterInstalled);
    // Exactly one, as the lambda makes a single call and it is not a futex; the next line checks
    // that its number is the one reported.
    EXPECT_EQ (f.trappedCalls, 1);
    EXPECT_EQ (f.firstTrappedCall, (long) SYS_getppid);
}

TEST (RealtimeSafety, PostingAMessageFromTheAudioThreadWouldBeCaught)
{
    // Why the latency goes through LatencyHandOff: JUCE's AsyncUpdater locks the
    // message queue (and writes to a socket, which is why this runs untrapped:
    // skipping that write would leave the queue waiting for a byte).
    struct Updater : juce::AsyncUpdater
    {
        void handleAsyncUpdate() override {}
    } updater;
    std::size_t locks = 0;
    std::thread audio (
        [&]
        {
            testing::ScopedLockCounter counter;
            updater.triggerAsyncUpdate();
            locks = counter.getCount();
        });
    audio.join();
    // An AsyncUpdater expects to have no update pending when it is destroyed, so the message is
    // withdrawn before updater goes out of scope.
    updater.cancelPendingUpdate();
    EXPECT_GT (locks, 0u);
}

TEST (RealtimeSafety, ProcessBlockAllocatesNothingLocksNothingAndMakesNoSystemCall)
{
    if (! testing::isSyscallTrapSupported())
        GTEST_SKIP() << "system calls cannot be trapped on this platform";

    VelloranAudioProcessor stereo, mono, unprepared;
    AudioAnalysis::Reader reader { stereo.getAnalysis() }; // the taps run too, as with the editor open
    prepare (stereo, 2, 48000.0, 512);
    prepare (mono, 1, 44100.0, 512);

    auto stereoBlock = testutil::makeSineBuffer (2, 512, 440.0, 0.7f);
    auto monoBlock = testutil::makeSineBuffer (1, 512, 440.0, 0.7f);
    auto longBlock = testutil::makeSineBuffer (2, 5000, 440.0, 0.7f); // beyond the tap storage
    juce::MidiBuffer midi;

    // The returned callable outlives this call, so count is captured by value, while p and b refer
    // to objects that live until the end of the test.
    auto blocks = [&] (VelloranAudioProcessor& p, juce::AudioBuffer<float>& b, int count)
    {
        return [&p, &b, &midi, count]
        {
            for (int i = 0; i < count; ++i)
                p.processBlock (b, midi);
        };
    };

    // Taken before the phases touch a parameter, so the restore phase has the power-off and the
    // program change before it to deal with.
    juce::MemoryBlock savedState;
    stereo.getStateInformation (savedState);

    // The phases run in table order on the same processors and buffers, so each starts from what
    // the one before left. The delta monitor, for example, stays on through the bypassed phase
    // until the next one switches it off; moving a row changes what it tests.
    const struct
    {
        const char* what;
        std::function<void()> onMessageThread;
        std::function<void()> onAudioThread;
    } phases[] = {
        { "steady stereo blocks until the ring is full", [] {}, blocks (stereo, stereoBlock, 20) },
        { "oversampling switched off (a latency change)", [&] { setPlain (stereo, "oversample4x", 0.0f); }, blocks (stereo, stereoBlock, 2) },
        { "oversampling back on", [&] { setPlain (stereo, "oversample4x", 1.0f); }, blocks (stereo, stereoBlock, 2) },
        { "power off, then a program",
          [&]
          {
              setPlain (stereo, "power", 0.0f);
              stereo.setCurrentProgram (3);
          },
          blocks (stereo, stereoBlock, 3) },
        { "after a state restore", [&] { stereo.setStateInformation (savedState.getData(), (int) savedState.getSize()); }, blocks (stereo, stereoBlock, 2) },
        { "the reader frees the ring", [&] { stereo.getAnalysis().readFrames (AudioAnalysis::ringSize, [] (const AnalysisFrame&) {}); },
          blocks (stereo, stereoBlock, 2) },
        { "a block longer than prepared", [] {}, blocks (stereo, longBlock, 1) },
        { "bypassed by the host, and back", [] {},
          [&]
          {
              for (int i = 0; i < 4; ++i)
                  stereo.processBlockBypassed (stereoBlock, midi);
              stereo.processBlock (stereoBlock, midi);
          } },
        { "a block longer than prepared, bypassed", [] {}, [&] { stereo.processBlockBypassed (longBlock, midi); } },
        { "the delta monitor switched on", [&] { stereo.setDeltaMonitorOn (true); }, blocks (stereo, stereoBlock, 6) },
        { "the delta monitor on, bypassed, longer than prepared", [] {},
          [&]
          {
              stereo.processBlockBypassed (longBlock, midi);
              stereo.processBlock (longBlock, midi);
          } },
        { "the delta monitor switched off", [&] { stereo.setDeltaMonitorOn (false); }, blocks (stereo, stereoBlock, 6) },
        { "mono", [] {}, blocks (mono, monoBlock, 4) },
        { "never prepared", [] {}, blocks (unprepared, stereoBlock, 2) },
    };

    for (const auto& phase : phases)
    {
        // Runs outside the trap and returns before the audio half starts, so it may allocate and
        // lock, and the two halves never overlap.
        phase.onMessageThread();
        expectRealtimeSafe (runAsAudioThread (phase.onAudioThread), phase.what);
    }
}

TEST (RealtimeSafety, ProcessBlockRunsWhileAnotherThreadHoldsTheCallbackLock)
{
    VelloranAudioProcessor processor;
    prepare (processor, 2, 48000.0, 256);
    auto buffer = testutil::makeSineBuffer (2, 256, 440.0, 0.5f);

    // Declared outside the locked scope because the future of std::async waits for its task when
    // destroyed. Inside, a task stuck on the lock would be waited for with the lock still held,
    // and the test would hang.
    std::future<void> audio;
    bool finishedWhileHeld = false;
    {
        const juce::ScopedLock hostHoldsTheLock (processor.getCallbackLock());
        // Needs a thread of its own: JUCE's critical section is re-entrant, so processing on this
        // thread would get through even if it took the lock.
        audio = std::async (std::launch::async,
                            [&]
                            {
                                juce::MidiBuffer midi;
                                for (int i = 0; i < 8; ++i)
                                    processor.processBlock (buffer, midi);
                            });
        // A bound only so that a lock-taking build fails instead of hanging.
        finishedWhileHeld = audio.wait_for (std::chrono::seconds (20)) == std::future_status::ready;
    }
    // With the lock released a blocked task can finish too, before the processor and buffer it
    // refers to are destroyed.
    audio.wait();
    EXPECT_TRUE (finishedWhileHeld);
}

} // namespace
} // namespace velloran
