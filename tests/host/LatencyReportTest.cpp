/*
 * Checks how a latency change travels from the audio thread to the host. LatencyHandOff is tested
 * alone first: a value is posted on one thread, and its timer delivers it to a callback on the
 * message thread. The processor tests then run the whole path, from the oversampling switch
 * through a processed block to the host's listener, with 5 samples of latency when oversampling is
 * on and 0 when it is off. Timer deliveries happen only while a test pumps messages, so
 * expectations placed before the pumping see the state with a change still pending.
 */
#include "PluginTestUtils.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace velloran
{
namespace
{

using testutil::prepare;
using testutil::setPlain;

// What the host is told about latency, and on which thread.
struct LatencyWatcher : juce::AudioProcessorListener
{
    // Kept in order of arrival, so a test can check the sequence and that no value was reported
    // twice.
    std::vector<int> reported;
    int reportsOffTheMessageThread = 0;

    void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
    {
        if (! details.latencyChanged)
            return;
        reported.push_back (p->getLatencySamples());
        if (! juce::MessageManager::existsAndIsCurrentThread())
            ++reportsOffTheMessageThread;
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
};

// Joins before returning and pumps no messages meanwhile, so the blocks are finished but a latency
// they handed over is still undelivered.
void processOnAudioThread (VelloranAudioProcessor& processor, int numBlocks)
{
    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            for (int block = 0; block < numBlocks; ++block)
            {
                auto buffer = testutil::makeSineBuffer (2, 256, 440.0, 0.5f);
                processor.processBlock (buffer, midi);
            }
        });
    audio.join();
}

TEST (LatencyHandOff, DeliversTheLatestValueOnce)
{
    std::vector<int> delivered;
    LatencyHandOff handOff ([&] (int latency) { delivered.push_back (latency); });

    handOff.deliverPending();
    EXPECT_TRUE (delivered.empty());

    // Two posts before one delivery leave just the later value, and the second delivery finds
    // nothing. The 0 must arrive like any other latency, not pass for "nothing pending".
    handOff.post (5);
    handOff.post (0);
    handOff.deliverPending();
    handOff.deliverPending();
    EXPECT_EQ (delivered, std::vector<int> { 0 });

    handOff.post (5);
    // Clearing drops the pending 5, so the list still holds the earlier 0 alone.
    handOff.clear();
    handOff.deliverPending();
    EXPECT_EQ (delivered, std::vector<int> { 0 });
}

TEST (LatencyHandOff, ItsTimerDeliversOnTheMessageThread)
{
    std::vector<bool> onMessageThread;
    LatencyHandOff handOff ([&] (int) { onMessageThread.push_back (juce::MessageManager::existsAndIsCurrentThread()); });

    // Nobody calls deliverPending here: the post comes from another thread, and the timer has to
    // deliver it.
    std::thread audio ([&] { handOff.post (5); });
    audio.join();

    ASSERT_TRUE (testutil::pumpMessagesUntil ([&] { return ! onMessageThread.empty(); }));
    EXPECT_EQ (onMessageThread, std::vector<bool> { true });
}

// The report calls into the host, which may take its own locks and wait for
// a thread that creates or destroys another instance: nothing of ours is held.
TEST (LatencyHandOff, ReportsWithNoLockHeld)
{
    static std::atomic<bool> otherInstanceCameAndWent, reported; // outlive a thread left waiting if this fails
    // Statics keep their values when the test is repeated in one process, so both flags start over
    // here.
    otherInstanceCameAndWent = false;
    reported = false;
    LatencyHandOff handOff (
        [&] (int)
        {
            // While the report is still running, a second thread constructs another hand-off. If
            // the delivery held a lock that the constructor needs, the flag would stay false for
            // the whole wait of about 2 s.
            std::thread host (
                [&]
                {
                    LatencyHandOff other ([] (int) {});
                    otherInstanceCameAndWent = true;
                });
            for (int waited = 0; waited < 2000 && ! otherInstanceCameAndWent; ++waited)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            // Detached, because a join would hang the test if the thread were blocked by the
            // running report.
            host.detach();
            reported = true;
        });
    handOff.post (5);

    ASSERT_TRUE (testutil::pumpMessagesUntil ([&] { return reported.load(); }));
    EXPECT_TRUE (otherInstanceCameAndWent) << "another instance could not start while a report ran";
    // After a failure the blocked thread can go on once the report has returned; this gives it
    // time to do so.
    testutil::pumpMessagesUntil ([&] { return otherInstanceCameAndWent.load(); });
}

TEST (LatencyHandOff, StoppedReportsNothingMore)
{
    int reports = 0;
    LatencyHandOff handOff ([&] (int) { ++reports; });
    // The 5 is still pending when stop() comes, so it must be dropped; a second stop() and a later
    // post must have no effect either.
    handOff.post (5);
    handOff.stop();
    handOff.stop();
    handOff.post (0);

    // Four poll intervals give a timer that was still running several chances to fire.
    testutil::pumpMessagesFor (4 * LatencyHandOff::pollIntervalMs);
    EXPECT_EQ (reports, 0);
}

// Hosts may destroy a plug-in on their own thread while the message thread is
// delivering its latency: the destructor must wait for that delivery.
TEST (LatencyHandOff, DestroyedOnAnotherThreadWaitsForADeliveryInProgress)
{
    std::atomic<bool> reporting { false }, reported { false }, reportedBeforeDestroyed { false }, destroyed { false };
    auto handOff = std::make_unique<LatencyHandOff> (
        [&] (int)
        {
            reporting = true;
            std::this_thread::sleep_for (std::chrono::milliseconds (150));
            reported = true;
        });
    handOff->post (5);

    std::thread host (
        [&]
        {
            // Waits for the callback to begin, so that the destruction falls within its 150 ms
            // sleep.
            while (! reporting)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
            handOff.reset();
            // Read as soon as the destructor returns: false here would mean it did not wait for
            // the callback.
            reportedBeforeDestroyed = reported.load();
            destroyed = true;
        });

    // Pumping has to come before the join: the delivery runs on this thread, and the host thread
    // waits for it to start.
    EXPECT_TRUE (testutil::pumpMessagesUntil ([&] { return destroyed.load(); }));
    host.join();
    EXPECT_TRUE (reportedBeforeDestroyed);
}

TEST (LatencyReport, PrepareReportsTheEngineLatencyAtOnce)
{
    for (const auto oversample : { true, false })
    {
        VelloranAudioProcessor processor;
        setPlain (processor, "oversample4x", oversample ? 1.0f : 0.0f);
        prepare (processor, 2, 48000.0, 256);
        // No messages are pumped after prepare, so the value must come from prepare itself and not
        // from the timer.
        EXPECT_EQ (processor.getLatencySamples(), oversample ? dsp::VelloranEngine::oversamplingLatencySamples : 0);
    }
    EXPECT_EQ (dsp::VelloranEngine::oversamplingLatencySamples, 5);
}

TEST (LatencyReport, SwitchingOversamplingReachesTheHostFromTheMessageThreadOnly)
{
    VelloranAudioProcessor processor;
    prepare (processor, 2, 48000.0, 256);
    ASSERT_EQ (processor.getLatencySamples(), 5);

    LatencyWatcher host;
    // Added after prepare, so the list holds only what the switching causes.
    processor.addListener (&host);

    setPlain (processor, "oversample4x", 0.0f);
    processOnAudioThread (processor, 1);
    EXPECT_EQ (processor.getLatencySamples(), 5) << "the audio thread must not report";
    EXPECT_TRUE (host.reported.empty());

    EXPECT_TRUE (testutil::pumpMessagesUntil ([&] { return processor.getLatencySamples() == 0; }));

    setPlain (processor, "oversample4x", 1.0f);
    processOnAudioThread (processor, 1);
    EXPECT_TRUE (testutil::pumpMessagesUntil ([&] { return processor.getLatencySamples() == 5; }));

    // Blocks with an unchanged latency report nothing more.
    processOnAudioThread (processor, 2);
    testutil::pumpMessagesFor (4 * LatencyHandOff::pollIntervalMs);

    // The watcher is destroyed before the processor, so it has to be removed first.
    processor.removeListener (&host);
    EXPECT_EQ (host.reported, (std::vector<int> { 0, 5 }));
    EXPECT_EQ (host.reportsOffTheMessageThread, 0);
}

// A host may ask before it prepares, or prepare on a thread of its own.
TEST (LatencyReport, KnownFromConstruction)
{
    // Nothing is prepared or set: the default settings alone must give 5.
    VelloranAudioProcessor processor;
    EXPECT_EQ (processor.getLatencySamples(), 5);
    EXPECT_EQ (processor.getLatencyOfLastBlock(), 5);
}

TEST (LatencyReport, FirstBlockWithoutPrepareStillReports)
{
    VelloranAudioProcessor processor;
    LatencyWatcher host;
    processor.addListener (&host);

    setPlain (processor, "oversample4x", 0.0f);
    processOnAudioThread (processor, 1);
    // The block's own latency is readable at once, while the reported one needs the message
    // thread.
    EXPECT_EQ (processor.getLatencyOfLastBlock(), 0);
    EXPECT_TRUE (testutil::pumpMessagesUntil ([&] { return processor.getLatencySamples() == 0; }));
    processor.removeListener (&host);

    EXPECT_EQ (host.reported, std::vector<int> { 0 });
    EXPECT_EQ (host.reportsOffTheMessageThread, 0);
}

// What a wrapper that reports on the audio thread (LV2) reads after each block.
TEST (LatencyReport, LatencyOfLastBlockFollowsTheSwitchAtOnce)
{
    VelloranAudioProcessor processor;
    prepare (processor, 2, 48000.0, 256);

    for (const auto oversample : { false, true, false })
    {
        setPlain (processor, "oversample4x", oversample ? 1.0f : 0.0f);
        // Before the next block runs, the value still belongs to the previous one: the first pass
        // expects the 5 left by prepare, then 0 after its block.
        EXPECT_EQ (processor.getLatencyOfLastBlock(), oversample ? 0 : 5) << "a block's latency, not the settings'";
        processOnAudioThread (processor, 1);
        EXPECT_EQ (processor.getLatencyOfLastBlock(), oversample ? 5 : 0);
    }
}

// A host that restores a session asks for the latency before it plays.
TEST (LatencyReport, RestoredStateReportsItsLatency)
{
    juce::MemoryBlock withoutOversampling;
    {
        VelloranAudioProcessor saved;
        setPlain (saved, "oversample4x", 0.0f);
        saved.getStateInformation (withoutOversampling);
    }

    VelloranAudioProcessor onMessageThread;
    // Restored on the message thread, the new latency shows without any pumping.
    onMessageThread.setStateInformation (withoutOversampling.getData(), (int) withoutOversampling.getSize());
    EXPECT_EQ (onMessageThread.getLatencySamples(), 0) << "at once";

    VelloranAudioProcessor elsewhere;
    // The same restore on another thread leaves the old 5 in place until messages are pumped.
    std::thread host ([&] { elsewhere.setStateInformation (withoutOversampling.getData(), (int) withoutOversampling.getSize()); });
    host.join();
    EXPECT_EQ (elsewhere.getLatencySamples(), 5) << "only the message thread reports";
    EXPECT_TRUE (testutil::pumpMessagesUntil ([&] { return elsewhere.getLatencySamples() == 0; }));
}

TEST (LatencyReport, PrepareDropsAChangeTheAudioThreadLeftBehind)
{
    VelloranAudioProcessor processor;
    prepare (processor, 2, 48000.0, 256);
    setPlain (processor, "oversample4x", 0.0f);
    processOnAudioThread (processor, 1); // hands over 0
    setPlain (processor, "oversample4x", 1.0f);
    // The 0 from the block is still pending here. If prepare left it there, the timer would
    // deliver it after the 5 and the host would keep a wrong latency.
    processor.prepareToPlay (48000.0, 256); // reports 5 itself

    testutil::pumpMessagesFor (4 * LatencyHandOff::pollIntervalMs);
    EXPECT_EQ (processor.getLatencySamples(), 5);
}

} // namespace
} // namespace velloran
