#pragma once

#include <vector>

namespace velloran
{

// A linear 15 ms ramp between "off" (gain 0) and "on" (gain 1), as the host
// bypass and the delta monitor switch: one gain per sample, the same for
// every channel of a block, so switching never clicks.
class Crossfade
{
public:
    static constexpr double rampSeconds = 0.015;

    // Message thread, before processing. Keeps where the ramp stands.
    void prepare (double sampleRate, int maximumBlockSize);

    // Whether a block toward `on` would leave the signal untouched.
    bool isIdle (bool on) const noexcept { return ! on && position == 0.0f; }

    // Audio thread: the gains of the next block's samples (up to the prepared
    // block size), moving toward 1 when `on`, toward 0 otherwise.
    const float* nextGains (bool on, int numSamples) noexcept;

    // Audio thread: ends up at once where `on` leads (nothing to fade).
    void jumpTo (bool on) noexcept { position = on ? 1.0f : 0.0f; }

private:
    std::vector<float> gains;
    float position = 0.0f;
    float step = 1.0f;
};

} // namespace velloran
