#pragma once

// The segmented level meter's scale: 14 segments from -54 dB (none lit) to +3 dB
// (all lit), so 0 dBFS lights 13.

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace velloran::meterScale
{

constexpr int numSegments = 14;

inline int litSegmentCount (float level)
{
    if (! (level > 0.00001f))
        return 0;
    const float f = juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (level) + 54.0f) / 57.0f);
    return juce::roundToInt ((float) numSegments * f);
}

// Segment i (0 is the lowest) of a bar whose left edge is barX, in a meter body at
// (my, height mh): 1.5 px margins and gaps.
inline juce::Rectangle<float> segmentBounds (float barX, float barWidth, float my, float mh, int i)
{
    const float pitch = (mh - 22.5f) / (float) numSegments;
    return { barX + 1.5f, my + mh - 1.5f - (float) (i + 1) * pitch - 1.5f * (float) i, barWidth - 3.0f, pitch };
}

inline juce::Colour segmentColour (int i, bool lit, juce::Colour green, juce::Colour amber, juce::Colour red, juce::Colour unlit)
{
    if (! lit)
        return unlit;
    return i <= 8 ? green : (i <= 11 ? amber : red);
}

} // namespace velloran::meterScale
