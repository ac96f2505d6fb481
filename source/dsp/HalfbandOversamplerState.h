#pragma once

// 4x oversampling of a channel pair through two cascaded polyphase half-band
// stages each way: each path is a chain of first-order allpass sections,
// y = c * (x - y1) + x1. Plain doubles, two lanes each, 16-byte aligned like
// LanePair, so that every instruction set's loop can load them.

namespace velloran::dsp
{

struct alignas (16) AllpassLanes
{
    double x1[2] {}, y1[2] {};
};

// Path A holds the even-indexed coefficients, path B the odd-indexed ones.
template <int NumCoefficients>
struct HalfbandLanes
{
    static constexpr int pathLength = NumCoefficients / 2;
    double coefficientA[pathLength] {}, coefficientB[pathLength] {};
    AllpassLanes pathA[pathLength], pathB[pathLength];
};

struct HalfbandOversamplerState
{
    HalfbandLanes<10> upsampler1;   // host rate to 2x
    HalfbandLanes<4> upsampler2;    // 2x to 4x
    HalfbandLanes<4> downsampler2;  // 4x to 2x
    HalfbandLanes<10> downsampler1; // 2x to host rate
};

} // namespace velloran::dsp
