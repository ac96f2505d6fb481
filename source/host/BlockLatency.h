#pragma once

namespace velloran
{

// The latency of the block a processor has just processed, for a wrapper that
// reports latency on the audio thread with each block (LV2's latency port).
// getLatencySamples() follows only once the message thread has told the host,
// a block or more later. The LV2 wrapper is patched to ask for this (see
// cmake/juce-patches).
class BlockLatency
{
public:
    virtual ~BlockLatency() = default;

    // Audio thread, after a block; before the first one, the latency the
    // prepared settings have. Lock-free.
    virtual int getLatencyOfLastBlock() const noexcept = 0;
};

} // namespace velloran
