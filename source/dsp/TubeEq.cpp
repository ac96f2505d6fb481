#include "dsp/TubeEq.h"

#include <cmath>

namespace velloran::dsp
{

void TubeEqDesign::update (double amount, double sampleRate)
{
    if (std::abs (amount - lastAmount) < 0.0001)
        return;

    lastAmount = amount;

    // Identity coefficients; the running state of each section is kept.
    current = {};
    if (amount <= 0.0001)
        return;

    if (amount > 0.05)
        filterDesign::butterworthHighPass (current.highPass, 20.0, sampleRate);
    filterDesign::lowShelf (current.lowShelf, 130.0, 3.5 * amount, 0.4285714285714286, sampleRate);
    filterDesign::highShelf (current.highShelf, 8000.0, -3.5 * amount, 0.5384615384615383, sampleRate);
}

} // namespace velloran::dsp
