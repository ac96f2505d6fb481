#pragma once

// The anti-IMD band split of a channel pair: Linkwitz-Riley 180 Hz, a 2.8 kHz
// upper limit, Linkwitz-Riley 800 Hz. It runs in both modes, so the bands are
// settled when the mode changes.

#include "Filters.h"

namespace velloran::dsp
{

class BandSplitter
{
public:
    void prepare (double rate);
    void clear();

    VELLORAN_INLINE void split (LanePair x, LanePair& low, LanePair& mid, LanePair& high)
    {
        low = lowLp2.process (lowLp1.process (x));
        const LanePair upper = upperLp.process (splitHp2.process (splitHp1.process (x)));
        mid = midLp2.process (midLp1.process (upper));
        high = highHp2.process (highHp1.process (upper));
    }

private:
    BiquadSectionT<LanePair> lowLp1, lowLp2;
    BiquadSectionT<LanePair> splitHp1, splitHp2;
    BiquadSectionT<LanePair> upperLp;
    BiquadSectionT<LanePair> midLp1, midLp2;
    BiquadSectionT<LanePair> highHp1, highHp2;
};

} // namespace velloran::dsp
