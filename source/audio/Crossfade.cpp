/*
 * Moves one stored position toward 1 or 0 with each sample, so a fade reversed midway turns back
 * from where it stands.
 */
#include "audio/Crossfade.h"

#include <algorithm>

namespace velloran
{

void Crossfade::prepare (double sampleRate, int maximumBlockSize)
{
    gains.assign ((size_t) std::max (0, maximumBlockSize), 0.0f);
    // 0.015 * 48000 gives 720 samples, a step of 1/720.
    step = (float) (1.0 / std::max (1.0, rampSeconds * sampleRate));
}

const float* Crossfade::nextGains (bool on, int numSamples) noexcept
{
    const auto count = std::min (numSamples, (int) gains.size());

    for (int i = 0; i < count; ++i)
    {
        position = on ? std::min (1.0f, position + step) : std::max (0.0f, position - step);
        gains[(size_t) i] = position;
    }

    return gains.data();
}

} // namespace velloran
