#include "dsp/TubeEq.h"

#include <algorithm>
#include <cmath>

namespace velloran::dsp
{

void TubeEqDesign::prepare (double sampleRate)
{
    filterDesign::butterworthHighPass (current.highPass, 20.0, sampleRate);
    lastAmount = -1.0;
}

void TubeEqDesign::update (double amount, double sampleRate)
{
    if (std::abs (amount - lastAmount) < 0.0001)
        return;

    lastAmount = amount;

    // Identity shelves; the running state of each section is kept.
    current.lowShelf = {};
    current.highShelf = {};
    if (amount <= tubeEqThreshold)
        return;

    filterDesign::lowShelf (current.lowShelf, 130.0, 3.5 * amount, 0.4285714285714286, sampleRate);
    filterDesign::highShelf (current.highShelf, 8000.0, -3.5 * amount, 0.5384615384615383, sampleRate);
}

namespace
{
// Plain arithmetic rather than a rounding call: the same length on every platform.
int samplesIn (double seconds, double sampleRate)
{
    return std::max (1, static_cast<int> (std::min (seconds * sampleRate, 1.0e7) + 0.5));
}
}

void TubeEqFades::prepare (double sampleRate)
{
    length = samplesIn (fadeSeconds, sampleRate);
    warmUpLength = samplesIn (warmUpSeconds, sampleRate);
    snapTo (0.0);
}

// A held setting runs its sections from the start, as they were before any fade.
void TubeEqFades::snapTo (double amount)
{
    rumble.position = amount > rumbleFilterThreshold ? length : 0;
    equaliser.position = amount > tubeEqThreshold ? length : 0;
    runningFor = equaliser.position > 0 ? warmUpLength : 0;
}

void TubeEqFades::advance (const double* amount, int numSamples, double* rumbleShare, double* eqShare)
{
    if (holdsThrough (amount, numSamples))
    {
        std::fill_n (rumbleShare, numSamples, rumble.position == 0 ? 0.0 : 1.0);
        std::fill_n (eqShare, numSamples, equaliser.position == 0 ? 0.0 : 1.0);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        eqShare[i] = equaliser.step (amount[i] > tubeEqThreshold, length);
        rumbleShare[i] = rumble.step (amount[i] > rumbleFilterThreshold && runningFor >= warmUpLength, length);
        runningFor = tubeEqIsOut (rumbleShare[i], eqShare[i]) ? 0 : std::min (runningFor + 1, warmUpLength);
    }
}

// No fade runs, and every amount keeps both on the side they are on: the
// steps would change nothing (the usual case, checked far faster).
bool TubeEqFades::holdsThrough (const double* amount, int numSamples) const
{
    const bool rumbleIn = rumble.position == length, eqIn = equaliser.position == length;
    const bool out = rumble.position == 0 && equaliser.position == 0;
    if (! (rumbleIn || rumble.position == 0) || ! (eqIn || equaliser.position == 0) || runningFor != (out ? 0 : warmUpLength))
        return false;

    // While the EQ is out the rumble filter cannot start to fade in, whatever the amount.
    bool holds = true;
    for (int i = 0; i < numSamples; ++i)
        holds &= (amount[i] > tubeEqThreshold) == eqIn;
    if (! out)
        for (int i = 0; i < numSamples; ++i)
            holds &= (amount[i] > rumbleFilterThreshold) == rumbleIn;
    return holds;
}

// The fade follows a quintic smoothstep: its slope and curvature are 0 at both
// ends, so the change it makes is smooth even where it starts and stops.
double TubeEqFades::Fade::step (bool toward, int steps)
{
    position = toward ? std::min (position + 1, steps) : std::max (position - 1, 0);
    if (position == 0)
        return 0.0;
    if (position == steps)
        return 1.0;
    const double x = static_cast<double> (position) / static_cast<double> (steps);
    return x * x * x * (x * (x * 6.0 - 15.0) + 10.0);
}

} // namespace velloran::dsp
