#pragma once

// 4x oversampling of a channel pair through two cascaded polyphase half-band
// stages each way. Each interpolator feeds its input to both paths; each
// decimator feeds the later sample of a pair to path A, the earlier to path B.

#include "Filters.h"

namespace velloran::dsp
{

class HalfbandOversampler
{
public:
    // Host-rate lanes in, four times as many lanes out (element 2t + lane).
    void upsample (const double* input, int numSamples, double* output);
    void downsample (const double* input, int numSamples, double* output);
    void clear();

private:
    HalfbandFilterT<10, LanePair> upsampler1 { halfbandCoefficients10 };
    HalfbandFilterT<4, LanePair> upsampler2 { halfbandCoefficients4 };
    HalfbandFilterT<4, LanePair> downsampler2 { halfbandCoefficients4 };
    HalfbandFilterT<10, LanePair> downsampler1 { halfbandCoefficients10 };
};

} // namespace velloran::dsp
