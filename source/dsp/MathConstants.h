/*
 * Gives the radians in one full turn, about 6.2832.
 */
#pragma once

namespace velloran::dsp
{

inline constexpr double twoPi = 2.0 * 3.14159265358979323846;

} // namespace velloran::dsp
