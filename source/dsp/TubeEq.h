#pragma once

// The tube EQ voicing: a gentle tilt (up to +3.5 dB below 130 Hz, -3.5 dB
// above 8 kHz) and a 20 Hz rumble filter, scaled by the EQ amount.

#include "dsp/Filters.h"

namespace velloran::dsp
{

struct TubeEqCoefficients
{
    BiquadSection highPass, lowShelf, highShelf;
};

// The design shared by all channels; redesigned only when the amount moved.
class TubeEqDesign
{
public:
    // Forces the next update to design.
    void invalidate() { lastAmount = -1.0; }
    void update (double amount, double sampleRate);
    const TubeEqCoefficients& coefficients() const noexcept { return current; }

private:
    double lastAmount = -1.0;
    TubeEqCoefficients current;
};

// The running state of the three sections for a channel pair.
class TubeEqFilter
{
public:
    void setCoefficients (const TubeEqCoefficients& c)
    {
        highPass.copyCoefficientsFrom (c.highPass);
        lowShelf.copyCoefficientsFrom (c.lowShelf);
        highShelf.copyCoefficientsFrom (c.highShelf);
    }

    VELLORAN_INLINE LanePair process (LanePair x) { return highShelf.process (lowShelf.process (highPass.process (x))); }

    void clear()
    {
        highPass.clearState();
        lowShelf.clearState();
        highShelf.clearState();
    }

private:
    BiquadSectionT<LanePair> highPass, lowShelf, highShelf;
};

} // namespace velloran::dsp
