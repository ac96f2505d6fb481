#pragma once

namespace velloran
{

// What a level meter keeps beside its moving bar: the highest peak of the last
// two seconds, and a clip light that any peak above 0 dBFS lights and only a
// clear puts out.
class PeakHold
{
public:
    static constexpr int holdTicks = 60; // two seconds of the editor's 33 ms ticks

    // One tick with the highest peak since the last (linear gain).
    void follow (float peak) noexcept
    {
        if (peak > 1.0f)
            clipped = true;
        if (peak >= held || ticksHeld >= holdTicks)
        {
            held = peak;
            ticksHeld = 0;
        }
        else
            ++ticksHeld;
    }

    void clear() noexcept { *this = {}; }

    float getHeld() const noexcept { return held; }
    bool isClipped() const noexcept { return clipped; }

private:
    float held = 0.0f;
    int ticksHeld = 0;
    bool clipped = false;
};

} // namespace velloran
