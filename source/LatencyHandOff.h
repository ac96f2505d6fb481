#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

namespace velloran
{

// Carries a changed latency from the audio thread to the message thread.
// The audio thread only stores an atomic: posting a message from there would
// lock the message queue and write to a pipe. The message thread picks the
// value up on its own timer and reports it.
class LatencyHandOff : private juce::Timer
{
public:
    static constexpr int pollIntervalMs = 30;

    // report is called on the message thread with each new latency.
    explicit LatencyHandOff (std::function<void (int)> report);
    ~LatencyHandOff() override;

    // Audio thread: lock-free, allocation-free. A later value replaces an
    // earlier one that has not been delivered yet.
    void post (int latencySamples) noexcept;

    // Forgets a value that has not been delivered.
    void clear() noexcept;

    // Message thread: reports the pending value, if any. The timer calls this.
    void deliverPending();

    bool hasPending() const noexcept;

private:
    void timerCallback() override;

    std::function<void (int)> report;
    std::atomic<int> pending { -1 };
};

} // namespace velloran
