#pragma once

// The tube EQ voicing: a gentle tilt (up to +3.5 dB below 130 Hz, -3.5 dB
// above 8 kHz) and a 20 Hz rumble filter, scaled by the EQ amount.

#include "dsp/Filters.h"

namespace velloran::dsp
{

// The EQ takes the rumble filter above this amount, and is skipped at or below the other.
inline constexpr double rumbleFilterThreshold = 0.05;
inline constexpr double tubeEqThreshold = 0.0001;

// With both shares (TubeEqFades) at 0 the EQ is wholly out: its sections rest, cleared.
inline bool tubeEqIsOut (double rumbleShare, double eqShare)
{
    return rumbleShare == 0.0 && eqShare == 0.0;
}

struct TubeEqCoefficients
{
    BiquadSection highPass, lowShelf, highShelf;
};

// The design shared by all channels; the shelves are redesigned only when the amount moved.
class TubeEqDesign
{
public:
    // Designs the rumble filter, which is the same at every amount, and forces the next update to design.
    void prepare (double sampleRate);
    void update (double amount, double sampleRate);
    const TubeEqCoefficients& coefficients() const noexcept { return current; }

private:
    double lastAmount = -1.0;
    TubeEqCoefficients current;
};

// Crossing a threshold fades between the paths with and without the section
// it switches, instead of switching at once; the sections run whenever the EQ
// is not wholly out, so the path faded in carries its own history. The rumble
// filter, cleared while the EQ was out, fades in only once it has run long
// enough for its start to have died away. Each sample gets the share of the
// path with the section: exactly 0 or 1 except while a fade runs, so a held
// setting gives its path's output as it is.
class TubeEqFades
{
public:
    static constexpr double fadeSeconds = 0.2;
    static constexpr double warmUpSeconds = 0.1;

    void prepare (double sampleRate);
    // Both fades at the ends the amount asks for (no fade runs).
    void snapTo (double amount);
    // One step per sample of amounts: the share of the rumble-filtered signal
    // in the shelves' input, and the share of the equalised signal in the output.
    void advance (const double* amount, int numSamples, double* rumbleShare, double* eqShare);

private:
    bool holdsThrough (const double* amount, int numSamples) const;

    // Steps taken toward the path with the section: 0 (without) to `steps` (with).
    struct Fade
    {
        int position = 0;
        double step (bool toward, int steps);
    };

    int length = 1, warmUpLength = 1;
    int runningFor = 0; // samples the sections have run since the EQ was last out, up to warmUpLength
    Fade rumble, equaliser;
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

    VELLORAN_INLINE LanePair rumble (LanePair x) { return highPass.process (x); }
    VELLORAN_INLINE LanePair shelves (LanePair x) { return highShelf.process (lowShelf.process (x)); }

    void clear()
    {
        highPass.clearState();
        lowShelf.clearState();
        highShelf.clearState();
    }

private:
    BiquadSectionT<LanePair> highPass, lowShelf, highShelf;
};

// share of `with` in a mix of two paths; the ends give either path as it is.
VELLORAN_INLINE LanePair crossfade (LanePair without, LanePair with, double share)
{
    if (share == 0.0)
        return without;
    if (share == 1.0)
        return with;
    return without + (with - without) * share;
}

} // namespace velloran::dsp
