#include "host/LatencyHandOff.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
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

    // Once this returns, the hand-off is not called again: on another thread
    // than the message thread, a delivery to it in progress is waited for.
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

        if (! juce::MessageManager::existsAndIsCurrentThread())
            while (delivering.load() == &handOff)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

private:
    // The report calls into the host, which may take locks of its own and call
    // back into the plug-in: it runs with no lock of ours held. A hand-off is
    // looked up again just before its delivery, so one removed meanwhile (even
    // by an earlier report) is skipped and never touched.
    void timerCallback() override
    {
        {
            const std::lock_guard<std::mutex> hold (lock);
            due = handOffs;
        }

        for (auto* handOff : due)
        {
            {
                const std::lock_guard<std::mutex> hold (lock);
                if (std::find (handOffs.begin(), handOffs.end(), handOff) == handOffs.end())
                    continue;
                delivering = handOff;
            }
            handOff->deliverPending();
            delivering = nullptr;
        }
    }

    std::mutex lock;
    std::vector<LatencyHandOff*> handOffs, due;
    std::atomic<LatencyHandOff*> delivering { nullptr };
};

LatencyHandOff::LatencyHandOff (std::function<void (int)> reportFunction)
    : report (std::move (reportFunction))
{
    Poller::get().add (*this);
}

LatencyHandOff::~LatencyHandOff()
{
    stop();
}

void LatencyHandOff::stop()
{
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
    const auto latency = pending.exchange (-1, std::memory_order_relaxed);

    if (latency >= 0 && report != nullptr)
        report (latency);
}

} // namespace velloran
