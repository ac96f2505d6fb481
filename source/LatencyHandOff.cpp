/*
 * Passes a latency between threads through one atomic integer, where -1 means nothing is pending.
 * Each hand-off registers with one shared timer, which delivers pending values to their report
 * functions until stop removes them.
 */
#include "LatencyHandOff.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace velloran
{

class LatencyHandOff::Poller : private juce::Timer
{
public:
    // Lives until the module is unloaded, so its callback may still be
    // running when the last hand-off leaves. The timer runs only while
    // hand-offs exist.
    static Poller& get()
    {
        static Poller poller;
        return poller;
    }

    void add (LatencyHandOff& handOff)
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            handOffs.push_back (&handOff);
        }
        startTimer (pollIntervalMs);
    }

    void remove (LatencyHandOff& handOff)
    {
        bool none = false;
        {
            const std::lock_guard<std::mutex> hold (lock);
            handOffs.erase (std::remove (handOffs.begin(), handOffs.end(), &handOff), handOffs.end());
            none = handOffs.empty();
        }
        if (none)
            stopTimer();
    }

private:
    void timerCallback() override
    {
        // Held during the reports, so remove waits for a running delivery to finish. A report must
        // therefore not create or stop a hand-off: the mutex is not recursive.
        const std::lock_guard<std::mutex> hold (lock);
        for (auto* handOff : handOffs)
            handOff->deliverPending();
    }

    std::mutex lock;
    std::vector<LatencyHandOff*> handOffs;
};

LatencyHandOff::LatencyHandOff (std::function<void (int)> reportFunction)
    : report (std::move (reportFunction))
{
    // By now report is set, so a tick may use it at once.
    Poller::get().add (*this);
}

LatencyHandOff::~LatencyHandOff()
{
    stop();
}

void LatencyHandOff::stop()
{
    // The flag lets the destructor run after an explicit stop without removing twice.
    if (polled)
        Poller::get().remove (*this);

    polled = false;
    clear();
}

void LatencyHandOff::post (int latencySamples) noexcept
{
    pending.store (latencySamples, std::memory_order_relaxed);
}

void LatencyHandOff::clear() noexcept
{
    pending.store (-1, std::memory_order_relaxed);
}

void LatencyHandOff::deliverPending()
{
    // Taking and resetting in one step keeps a value posted meanwhile; a separate load and store
    // could erase it.
    const auto latency = pending.exchange (-1, std::memory_order_relaxed);

    // Zero is a real latency and is reported.
    if (latency >= 0 && report != nullptr)
        report (latency);
}

bool LatencyHandOff::hasPending() const noexcept
{
    return pending.load (std::memory_order_relaxed) >= 0;
}

} // namespace velloran
