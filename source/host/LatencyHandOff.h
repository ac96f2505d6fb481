#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace velloran
{

// Carries a changed latency from the audio thread to the message thread.
// The audio thread only stores an atomic: posting a message from there would
// lock the message queue and write to a pipe. The message thread picks the
// value up on a timer and reports it.
//
// One timer serves every hand-off in the module. Hosts may destroy a plug-in
// on a thread of their own while the wrapper runs a separate message thread,
// and a timer's callback can still be running when stopTimer returns; so a
// hand-off that leaves waits for a delivery to it in progress, and is never
// called once its destructor has returned. The report itself runs with no
// lock of ours held (it calls into the host).
class LatencyHandOff
{
public:
    static constexpr int pollIntervalMs = 30;

    // report is called on the message thread with each new latency.
    explicit LatencyHandOff (std::function<void (int)> report);
    ~LatencyHandOff();

    // Audio thread: lock-free, allocation-free. A later value replaces an
    // earlier one that has not been delivered yet.
    void post (int latencySamples) noexcept;

    // Forgets a value that has not been delivered.
    void clear() noexcept;

    // Leaves the timer and forgets what is pending: nothing is reported after
    // this returns. The destructor stops too; an owner being torn down calls
    // it first, before the rest of it goes.
    void stop();

    // Message thread: reports the pending value, if any. The timer calls this.
    void deliverPending();

private:
    class Poller;

    std::function<void (int)> report;
    std::atomic<int> pending { -1 };
    bool polled = true;
};

} // namespace velloran
