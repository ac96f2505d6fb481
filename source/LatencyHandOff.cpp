#include "LatencyHandOff.h"

namespace velloran
{

LatencyHandOff::LatencyHandOff (std::function<void (int)> reportFunction)
    : report (std::move (reportFunction))
{
    startTimer (pollIntervalMs);
}

LatencyHandOff::~LatencyHandOff()
{
    stopTimer();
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

bool LatencyHandOff::hasPending() const noexcept
{
    return pending.load (std::memory_order_relaxed) >= 0;
}

void LatencyHandOff::timerCallback()
{
    deliverPending();
}

} // namespace velloran
