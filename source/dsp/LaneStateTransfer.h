/*
 * Walks two channel records and one lane record in step, from the whole channel down through rate
 * domains, harmonic bands and filters to single doubles. At each double a transfer() overload
 * calls the visitor's state() for history that differs per channel, or coefficient() for a value
 * both channels share. Load and Store must be given the same two channels in the same order, or
 * their histories change places. A field that is not listed keeps whatever its destination already
 * held.
 */
#pragma once

// Moves two channels' states into one two-lane state and back. Every field of
// the state records is listed once here; the visitor decides the direction.

#include "VelloranEngine.h"

namespace velloran::dsp::laneTransfer
{

using Engine = VelloranEngine;

// Loads two channels into lanes; coefficients are shared, so they come from the first.
struct Load
{
    // The first channel goes to lane 0 and the second to lane 1. The parameters are non-const
    // references because the same traversal also serves Store, which writes through them.
    void state (double& first, double& second, LanePair& lanes) const { lanes = LanePair (first, second); }
    void coefficient (double& first, double& lanes) const { lanes = first; }
};

// Stores lanes back into the two channels. Coefficients never change per lane.
struct Store
{
    // The inverse of Load::state, so a load followed directly by a store leaves both channels'
    // history unchanged.
    void state (double& first, double& second, LanePair& lanes) const
    {
        first = lanes.first();
        second = lanes.second();
    }
    // Empty so that each channel keeps its own coefficients; a change made to the lane copy is not
    // carried back.
    void coefficient (double&, double&) const {}
};

template <typename Visitor>
void transfer (BiquadSection& a, BiquadSection& b, BiquadSectionT<LanePair>& lanes, const Visitor& v)
{
    // Only a's coefficients are passed on, so b must have been designed alike: in lanes its signal
    // is filtered with a's values.
    v.coefficient (a.b0, lanes.b0);
    v.coefficient (a.b1, lanes.b1);
    v.coefficient (a.b2, lanes.b2);
    v.coefficient (a.a1, lanes.a1);
    v.coefficient (a.a2, lanes.a2);
    v.state (a.z1, b.z1, lanes.z1);
    v.state (a.z2, b.z2, lanes.z2);
}

template <std::size_t N, typename Visitor>
void transfer (HalfbandFilterT<N, double>& a, HalfbandFilterT<N, double>& b, HalfbandFilterT<N, LanePair>& lanes, const Visitor& v)
{
    // Each allpass section needs both its last input and its last output to continue without a
    // jump. No filter coefficients are moved here.
    for (std::size_t i = 0; i < HalfbandFilterT<N, double>::pathLength; ++i)
    {
        v.state (a.pathA[i].x1, b.pathA[i].x1, lanes.pathA[i].x1);
        v.state (a.pathA[i].y1, b.pathA[i].y1, lanes.pathA[i].y1);
        v.state (a.pathB[i].x1, b.pathB[i].x1, lanes.pathB[i].x1);
        v.state (a.pathB[i].y1, b.pathB[i].y1, lanes.pathB[i].y1);
    }
}

template <typename Visitor>
void transfer (Engine::HarmonicBandState& a, Engine::HarmonicBandState& b, Engine::HarmonicBandStateT<LanePair>& lanes, const Visitor& v)
{
    // The blocker coefficients are shared, while the previous inputs and outputs and the two
    // envelope values belong to each channel.
    v.coefficient (a.h2BlockCoeff, lanes.h2BlockCoeff);
    v.state (a.h2BlockPrevIn, b.h2BlockPrevIn, lanes.h2BlockPrevIn);
    v.state (a.h2BlockPrevOut, b.h2BlockPrevOut, lanes.h2BlockPrevOut);
    v.coefficient (a.h4BlockCoeff, lanes.h4BlockCoeff);
    v.state (a.h4BlockPrevIn, b.h4BlockPrevIn, lanes.h4BlockPrevIn);
    v.state (a.h4BlockPrevOut, b.h4BlockPrevOut, lanes.h4BlockPrevOut);
    v.state (a.envelopeMs1, b.envelopeMs1, lanes.envelopeMs1);
    v.state (a.envelopeMs2, b.envelopeMs2, lanes.envelopeMs2);
}

template <typename Visitor>
void transfer (Engine::RateDomainState& a, Engine::RateDomainState& b, Engine::RateDomainStateT<LanePair>& lanes, const Visitor& v)
{
    v.state (a.envelopeMs1, b.envelopeMs1, lanes.envelopeMs1);
    v.state (a.envelopeMs2, b.envelopeMs2, lanes.envelopeMs2);
    transfer (a.fullBand, b.fullBand, lanes.fullBand, v);
    transfer (a.lowBand, b.lowBand, lanes.lowBand, v);
    transfer (a.midBand, b.midBand, lanes.midBand, v);
    transfer (a.highBand, b.highBand, lanes.highBand, v);
    // Sections of a cascade, such as lowLp1 and lowLp2, are moved separately since each has its
    // own z1 and z2.
    transfer (a.lowLp1, b.lowLp1, lanes.lowLp1, v);
    transfer (a.lowLp2, b.lowLp2, lanes.lowLp2, v);
    transfer (a.splitHp1, b.splitHp1, lanes.splitHp1, v);
    transfer (a.splitHp2, b.splitHp2, lanes.splitHp2, v);
    transfer (a.upperLp, b.upperLp, lanes.upperLp, v);
    transfer (a.midLp1, b.midLp1, lanes.midLp1, v);
    transfer (a.midLp2, b.midLp2, lanes.midLp2, v);
    transfer (a.highHp1, b.highHp1, lanes.highHp1, v);
    transfer (a.highHp2, b.highHp2, lanes.highHp2, v);
    // The lane array's size bounds the index into all three records, so a and b must hold at least
    // as many entries.
    for (std::size_t k = 0; k < lanes.smoothedHarmonics.size(); ++k)
        v.state (a.smoothedHarmonics[k], b.smoothedHarmonics[k], lanes.smoothedHarmonics[k]);
}

template <typename Visitor>
void transfer (Engine::ChannelState& a, Engine::ChannelState& b, Engine::ChannelStateT<LanePair>& lanes, const Visitor& v)
{
    transfer (a.upsampler1, b.upsampler1, lanes.upsampler1, v);
    transfer (a.upsampler2, b.upsampler2, lanes.upsampler2, v);
    transfer (a.downsampler2, b.downsampler2, lanes.downsampler2, v);
    transfer (a.downsampler1, b.downsampler1, lanes.downsampler1, v);
    // Both rate domains are moved unconditionally, whichever of them is being run.
    transfer (a.baseRate, b.baseRate, lanes.baseRate, v);
    transfer (a.oversampledRate, b.oversampledRate, lanes.oversampledRate, v);
    transfer (a.eqHighPass, b.eqHighPass, lanes.eqHighPass, v);
    transfer (a.eqLowShelf, b.eqLowShelf, lanes.eqLowShelf, v);
    transfer (a.eqHighShelf, b.eqHighShelf, lanes.eqHighShelf, v);
}

} // namespace velloran::dsp::laneTransfer
