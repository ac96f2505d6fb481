/*
 * Loads one band-split design into the nine sections that split() runs, then starts them from
 * silence.
 */
#include "BandSplitter.h"

namespace velloran::dsp
{

void BandSplitter::prepare (double rate)
{
    const auto design = filterDesign::bandSplit (rate);
    // Two identical Butterworth sections in series make the Linkwitz-Riley slope, so both must
    // hold the same design.
    for (auto* section : { &lowLp1, &lowLp2 })
        section->copyCoefficientsFrom (design.low180);
    for (auto* section : { &splitHp1, &splitHp2 })
        section->copyCoefficientsFrom (design.high180);
    upperLp.copyCoefficientsFrom (design.low2800);
    for (auto* section : { &midLp1, &midLp2 })
        section->copyCoefficientsFrom (design.low800);
    for (auto* section : { &highHp1, &highHp2 })
        section->copyCoefficientsFrom (design.high800);
    clear();
}

void BandSplitter::clear()
{
    for (auto* section : { &lowLp1, &lowLp2, &splitHp1, &splitHp2, &upperLp, &midLp1, &midLp2, &highHp1, &highHp2 })
        section->clearState();
}

} // namespace velloran::dsp
